/*
 * The row chosen on the single wheel is turned into a gender type, 0 for row 0 and 1 otherwise,
 * and confirm passes it to the block before closing.
 */
#include "QVBluetoothUIKit/ValuePickers/QVWGenderPickerView.h"

void QVWGenderPickerView::setUpWithTitle(const std::optional<std::string>& title, long selectedGenderType)
{
    valuePicker()->setTitle(title);
    valuePicker()->setSelectedRow(selectedGenderType == 0 ? 0 : 1, 0, false);
}

std::string QVWGenderPickerView::valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long)
{
    return localized(row == 0 ? "female" : "male");
}

void QVWGenderPickerView::confirm(UIButton*)
{
    // Keeps the picker alive through hideAnimated, even if the block drops its last owner.
    auto keep = sharedFrom(this);
    if (auto block = std::exchange(m_didSelectValueBlock, nullptr))
        block(selectedRow(0) == 0 ? 0 : 1);
    hideAnimated(true);
}
