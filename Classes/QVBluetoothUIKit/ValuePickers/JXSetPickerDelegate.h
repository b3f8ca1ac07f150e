#pragma once

class JXSetPickerViewController;

// Both optional: a delegate that leaves one out hears nothing of that event.
class JXSetPickerDelegate {
public:
    virtual ~JXSetPickerDelegate() = default;
    // Confirm was tapped; the delegate reads the rows and dismisses the sheet.
    virtual void pickerViewControllerDidSelect(JXSetPickerViewController&) { }
    // Cancel was tapped; the sheet is already on its way out.
    virtual void pickerViewControllerCanceld(JXSetPickerViewController&) { }
};
