/*
 * Maps the rows of a single wheel to an hour of the day or to a count of hours. The picker type
 * decides the row count, texts, unit and row mapping, so it has to be set before setUpWithTitle
 * places the wheel. Each row the wheel comes to rest on updates the stored hour, and confirm hands
 * the middle row to the delegate before closing.
 */
#include "QVBluetoothUIKit/ValuePickers/QVWSplashesTimePicker.h"

#include "foundation/NSString+Format.h"
#include "uikit/SetIfChanged.h"

void QVWSplashesTimePicker::setPickerType(QVWSplashesTimePickerType type)
{
    // The types differ in row count and texts, so a change makes the wheel's loaded rows stale.
    if (setIfChanged(m_pickerType, type))
        valuePicker()->reloadAllData();
}

void QVWSplashesTimePicker::setUpWithTitle(const std::optional<std::string>& title, long selectedHour)
{
    valuePicker()->setTitle(title);
    m_preSelectedHour = selectedHour;
    if (m_pickerType == QVWSplashesTimePickerType::HourOfDay) {
        // An hour off the wheel falls back to the first row: 24 becomes 0, shown as 00:00.
        const long hour = selectedHour < 0 || selectedHour > 23 ? 0 : selectedHour;
        valuePicker()->setSelectedRow(hour, 0, false);
    } else if (m_pickerType == QVWSplashesTimePickerType::HourCount) {
        // 0 is in range but names no row: the wheel stays where it is.
        const long hours = selectedHour < 0 || selectedHour > 8 ? 1 : selectedHour;
        valuePicker()->setSelectedRow(hours - 1, 0, false);
    }
}

std::string QVWSplashesTimePicker::valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long)
{
    if (m_pickerType == QVWSplashesTimePickerType::HourOfDay)
        return stringWithFormat("%.2ld:00", row);
    return stringWithFormat("%d", static_cast<int>(row + 1));
}

std::optional<std::string> QVWSplashesTimePicker::valuePickerTitleForColumn(QVWValuePicker&, long)
{
    // Both types return a value, so the picker sets the unit label's text again after a change of
    // type; it skips a column that returns nothing.
    return m_pickerType == QVWSplashesTimePickerType::HourOfDay ? std::string() : localized("hour");
}

CGPoint QVWSplashesTimePicker::valuePickerOffsetForTitleAtColumn(QVWValuePicker& picker, long column)
{
    return m_pickerType == QVWSplashesTimePickerType::HourOfDay ? CGPointZero : QVWWheelPickerView::valuePickerOffsetForTitleAtColumn(picker, column);
}

void QVWSplashesTimePicker::valuePickerDidSelectRowInColumn(QVWValuePicker&, long row, long)
{
    // Inverse of the mapping in setUpWithTitle: row 2 is stored as 2 for an hour of the day and as
    // 3 for a count.
    m_preSelectedHour = m_pickerType == QVWSplashesTimePickerType::HourOfDay ? row : row + 1;
}

void QVWSplashesTimePicker::confirm(UIButton*)
{
    // Keeps this picker alive up to hideAnimated even if the delegate drops the last other
    // reference to it.
    auto keep = sharedFrom(this);
    if (auto delegate = m_delegate.lock())
        delegate->qvwSplashestimePicker(*this, selectedRow(0).value_or(1));
    hideAnimated(true);
}
