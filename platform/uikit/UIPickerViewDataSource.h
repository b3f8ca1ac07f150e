/*
 * Answers how many wheels a picker has and how many rows each one holds.
 */
#pragma once

class UIPickerView;

class UIPickerViewDataSource {
public:
    virtual ~UIPickerViewDataSource() = default;
    virtual long numberOfComponentsInPickerView(UIPickerView&) = 0;
    virtual long pickerViewNumberOfRowsInComponent(UIPickerView&, long component) = 0;
};
