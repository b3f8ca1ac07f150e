/*
 * Picks a time of day on an hour and a minute wheel, with an earliest hour and an earliest minute
 * within that hour. Wheel rows are offsets, not values: hour rows count from m_minHour, and minute
 * rows shift by m_minMinitueUnderMinHour in the first hour. Whenever the hour enters or leaves
 * that first hour, the minute wheel is reloaded and its row converted.
 */
#include "QVBluetoothUIKit/ValuePickers/QVW24TimePicker.h"

#include "foundation/NSString+Format.h"
#include "uikit/SetIfChanged.h"

namespace {
constexpr long kHourColumn = 0;
constexpr long kMinuteColumn = 1;
// Confirm reads this hour row while the hour wheel is between rows.
constexpr long kHourRowBetweenRows = 8;
} // namespace

void QVW24TimePicker::setMinHour(long hour)
{
    if (setIfChanged(m_minHour, hour))
        valuePicker()->reloadDataInColumn(kHourColumn);
}

void QVW24TimePicker::setMinMinitueUnderMinHour(long minute)
{
    if (setIfChanged(m_minMinitueUnderMinHour, minute))
        valuePicker()->reloadDataInColumn(kMinuteColumn);
}

long QVW24TimePicker::shownHour() const
{
    const std::optional<long> row = selectedRow(kHourColumn);
    // A wheel between rows reports no row, so the last remembered hour stands in.
    return row ? m_minHour + *row : m_preSelectedHour;
}

long QVW24TimePicker::valuePickerNumOfRowInColumn(QVWValuePicker&, long column)
{
    // With an earliest hour of 8 there are 16 rows, 08 to 23. The lower bound of 0 keeps an hour
    // above 24 from giving a negative count.
    if (column == kHourColumn)
        return std::max(0L, 24 - m_minHour);
    return std::max(0L, minutesStartLate() ? 60 - m_minMinitueUnderMinHour : 60);
}

std::string QVW24TimePicker::valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long column)
{
    if (column == kHourColumn)
        return stringWithFormat("%02ld", m_minHour + row);
    return stringWithFormat("%02ld", minutesStartLate() ? m_minMinitueUnderMinHour + row : row);
}

std::optional<std::string> QVW24TimePicker::valuePickerTitleForColumn(QVWValuePicker&, long column)
{
    return localized(column == kHourColumn ? "hour" : "minute");
}

void QVW24TimePicker::setUpWithTitle(const std::optional<std::string>& title, long selectedHour, long selectedMinute)
{
    valuePicker()->setTitle(title);
    m_preSelectedHour = selectedHour;
    m_preSelectedMintue = selectedMinute;
    // The hour goes first because the minute rows follow from it. With an earliest time of 8:30,
    // 8:45 selects rows 0 and 15, and 9:45 selects rows 1 and 45.
    valuePicker()->setSelectedRow(selectedHour - m_minHour, kHourColumn, false);
    // The minute rows depend on the hour now shown.
    valuePicker()->reloadDataInColumn(kMinuteColumn);
    const long minuteRow = selectedHour == m_minHour ? selectedMinute - m_minMinitueUnderMinHour : selectedMinute;
    valuePicker()->setSelectedRow(minuteRow, kMinuteColumn, false);
}

void QVW24TimePicker::valuePickerDidSelectRowInColumn(QVWValuePicker&, long row, long column)
{
    if (column != kHourColumn || m_minHour == 0)
        return;
    const long hour = m_minHour + row;
    if (hour != m_preSelectedHour) {
        // Read before either reload, while the row still counts in the old hour's terms.
        const std::optional<long> minuteRow = selectedRow(kMinuteColumn);
        if (hour == m_minHour) {
            // Into the first hour: its early minutes go, the same minute stays in the middle.
            valuePicker()->reloadDataInColumn(kMinuteColumn);
            // With an earliest time of 8:30, going from 9:45 to 8 turns row 45 into 15, still
            // minute 45. From 9:10 no row is set, as 8:10 is not on offer.
            if (minuteRow && *minuteRow >= m_minMinitueUnderMinHour)
                valuePicker()->setSelectedRow(*minuteRow - m_minMinitueUnderMinHour, kMinuteColumn, false);
        } else if (m_preSelectedHour == m_minHour) {
            // Out of the first hour the shift is undone: 8:45 is row 15, which becomes row 45
            // under 9.
            valuePicker()->reloadDataInColumn(kMinuteColumn);
            if (minuteRow)
                valuePicker()->setSelectedRow(*minuteRow + m_minMinitueUnderMinHour, kMinuteColumn, false);
        }
    }
    // Updated last, since the branches above compare against the hour shown before this turn.
    m_preSelectedHour = hour;
}

void QVW24TimePicker::confirm(UIButton*)
{
    // The handler or the delegate may let go of the picker, which is still needed for
    // hideAnimated.
    auto keep = sharedFrom(this);
    if (auto delegate = m_delegate.lock()) {
        const long hour = m_minHour + selectedRow(kHourColumn).value_or(kHourRowBetweenRows);
        long minute = selectedRow(kMinuteColumn).value_or(0);
        // Turns the minute row back into a minute. With an earliest time of 8:30, rows 0 and 5
        // mean 8:35, while rows 1 and 5 mean 9:05.
        if (hour == m_minHour)
            minute += m_minMinitueUnderMinHour;
        if (m_pickHandle)
            m_pickHandle(hour, minute);
        delegate->qvw24timePicker(*this, hour, minute);
    }
    hideAnimated(true);
}
