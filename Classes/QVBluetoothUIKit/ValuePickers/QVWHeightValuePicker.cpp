/*
 * One wheel offers each whole height from the minimum to the maximum, with the unit as its title.
 * The unit is only text: changing it converts neither the limits nor the selected height.
 */
#include "QVBluetoothUIKit/ValuePickers/QVWHeightValuePicker.h"

#include "foundation/NSString+Format.h"
#include "uikit/SetIfChanged.h"

#include <algorithm>

void QVWHeightValuePicker::setMinHeight(long minHeight, long maxHeight)
{
    if (minHeight > maxHeight)
        return;
    m_minHeight = minHeight;
    m_maxHeight = maxHeight;
    valuePicker()->reloadAllData();
}

void QVWHeightValuePicker::setUnit(std::string unit)
{
    // An unchanged unit causes no reload.
    if (setIfChanged(m_unit, std::move(unit)))
        valuePicker()->reloadAllData();
}

void QVWHeightValuePicker::setUpWithTitle(const std::optional<std::string>& title, long selectedHeight)
{
    valuePicker()->setTitle(title);
    // With the range 0 to 500, 620 is held at 500 and selects the last row.
    valuePicker()->setSelectedRow(std::clamp(selectedHeight, m_minHeight, m_maxHeight) - m_minHeight, 0, false);
}

std::string QVWHeightValuePicker::valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long)
{
    return stringWithFormat("%ld", m_minHeight + row);
}

void QVWHeightValuePicker::confirm(UIButton*)
{
    auto keep = sharedFrom(this);
    // Without a selected row the minimum height is reported.
    const long height = m_minHeight + selectedRow(0).value_or(0);
    if (auto delegate = m_delegate.lock())
        delegate->heightValuePicker(*this, height);
    else if (auto block = std::exchange(m_didSelectValueBlock, nullptr))
        block(height);
    hideAnimated(true);
}
