/*
 * Three dependent wheels become one date. storeRange splits the two limits into year, month and
 * day, and the row counts, row texts and confirm are worked out from those fields. The rows of the
 * month wheel depend on the year shown, and those of the day wheel on both, so a choice on one
 * wheel may reload the wheels that depend on it. A row is an offset from the first value its wheel
 * offers, found with firstMonth and firstDay. columnOf and roleOf translate between a wheel's
 * meaning and its place, which differs for Chinese.
 */
#include "QVBluetoothUIKit/ValuePickers/QVWDatePicker.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/DateUtil/DateUtilities.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/NSString+Format.h"

namespace {

constexpr NSTimeInterval kOneDay = 86400;

bool isLeapYear(long year)
{
    // Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

NSCalendar gregorian()
{
    // Without a Gregorian calendar the current one stands in.
    return NSCalendar::calendarWithIdentifier(NSCalendarIdentifierGregorian).value_or(NSCalendar::currentCalendar());
}

} // namespace

QVWDatePicker::QVWDatePicker()
    : m_currentCalendar(gregorian())
    , m_isZh(isLanguageCN())
{
    // The starting range runs from a day before now to a day after. storeRange needs
    // m_currentCalendar, which the initialiser list has already set.
    storeRange(NSDate::dateWithTimeIntervalSinceNow(-kOneDay), NSDate::dateWithTimeIntervalSinceNow(kOneDay));
    // Starting at the minimum gives shownYear and shownMonth a value in range while no row is
    // selected.
    m_preSelectedYear = m_minYear;
    m_preSelectedMonth = m_minMonthUnderMinYear;
    m_preSelectedDay = m_minDayUnderMinMonth;
}

// Both end days belong to the range. The time of day in the limits has no effect on which rows are
// offered.
void QVWDatePicker::storeRange(const NSDate& minDate, const NSDate& maxDate)
{
    m_minDate = minDate;
    m_maxDate = maxDate;
    const unsigned long units = NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay;
    const NSDateComponents low = m_currentCalendar.components(units, minDate);
    const NSDateComponents high = m_currentCalendar.components(units, maxDate);
    m_minYear = low.year;
    m_minMonthUnderMinYear = low.month;
    m_minDayUnderMinMonth = low.day;
    m_maxYear = high.year;
    m_maxMonthUnderMaxYear = high.month;
    m_maxDayUnderMaxMonth = high.day;
}

void QVWDatePicker::setMinDate(const NSDate& minDate, const NSDate& maxDate)
{
    // Equal limits pass and leave a single day to choose.
    if (minDate.timeIntervalSince1970() > maxDate.timeIntervalSince1970())
        return;
    storeRange(minDate, maxDate);
    valuePicker()->reloadAllData();
}

// roleOf is the inverse of this mapping, so a change of order must be made in both.
long QVWDatePicker::columnOf(Role role) const
{
    if (m_isZh)
        return role == Role::Year ? 0 : role == Role::Month ? 1 : 2;
    return role == Role::Month ? 0 : role == Role::Day ? 1 : 2;
}

QVWDatePicker::Role QVWDatePicker::roleOf(long column) const
{
    static constexpr Role yearFirst[] = { Role::Year, Role::Month, Role::Day };
    static constexpr Role monthFirst[] = { Role::Month, Role::Day, Role::Year };
    // A column outside 0 to 2 is taken as the nearest end, which keeps the array index valid.
    const long index = std::clamp(column, 0L, 2L);
    return m_isZh ? yearFirst[index] : monthFirst[index];
}

long QVWDatePicker::firstMonth(long year) const
{
    return year == m_minYear ? m_minMonthUnderMinYear : 1;
}

long QVWDatePicker::firstDay(long year, long month) const
{
    return year == m_minYear && month == m_minMonthUnderMinYear ? m_minDayUnderMinMonth : 1;
}

long QVWDatePicker::shownYear() const
{
    const std::optional<long> row = selectedRow(columnOf(Role::Year));
    // Falls back to the preselected year while the wheel has no selected row.
    return row ? m_minYear + *row : m_preSelectedYear;
}

long QVWDatePicker::shownMonth() const
{
    const std::optional<long> row = selectedRow(columnOf(Role::Month));
    // The same row can mean different months: with a range from March 2023, row 2 is May in 2023
    // but March in 2024.
    return row ? firstMonth(shownYear()) + *row : m_preSelectedMonth;
}

long QVWDatePicker::daysInMonth(long year, long month) const
{
    // The first exists in every month, so the calendar can't roll this date over into another one.
    // If no date can be made, 31 days are assumed.
    NSDateComponents first;
    first.year = year;
    first.month = month;
    first.day = 1;
    const std::optional<NSDate> date = m_currentCalendar.dateFromComponents(first);
    return date ? static_cast<long>(m_currentCalendar.rangeOfUnit(NSCalendarUnitDay, NSCalendarUnitMonth, *date).length) : 31;
}

long QVWDatePicker::monthRows(long year) const
{
    // For March 2023 to May 2024, 2023 has 13 - 3 = 10 rows, March to December, and 2024 has 5. A
    // range from March to May of one year has 5 - 3 + 1 = 3.
    if (year == m_minYear && m_minYear != m_maxYear)
        return 13 - m_minMonthUnderMinYear;
    if (year == m_minYear)
        return m_maxMonthUnderMaxYear - m_minMonthUnderMinYear + 1;
    if (year == m_maxYear)
        return m_maxMonthUnderMaxYear;
    return 12;
}

long QVWDatePicker::dayRows(long year, long month) const
{
    // Both ends can fall in the same month: the 10th to the 20th gives 20 - 10 + 1 = 11 rows. If
    // only the minimum does, a 31-day month from the 10th on has 22.
    const bool atMaximum = year == m_maxYear && month == m_maxMonthUnderMaxYear;
    if (year == m_minYear && month == m_minMonthUnderMinYear)
        return atMaximum ? m_maxDayUnderMaxMonth - m_minDayUnderMinMonth + 1 : daysInMonth(year, month) - m_minDayUnderMinMonth + 1;
    return atMaximum ? m_maxDayUnderMaxMonth : daysInMonth(year, month);
}

long QVWDatePicker::valuePickerNumOfRowInColumn(QVWValuePicker&, long column)
{
    switch (roleOf(column)) {
    case Role::Year:
        return std::max(0L, m_maxYear - m_minYear + 1);
    case Role::Month:
        return std::max(0L, monthRows(shownYear()));
    case Role::Day:
        return std::max(0L, dayRows(shownYear(), shownMonth()));
    }
    return 0;
}

std::string QVWDatePicker::valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long column)
{
    switch (roleOf(column)) {
    case Role::Year:
        return stringWithFormat("%ld", m_minYear + row);
    case Role::Month: {
        const long month = firstMonth(shownYear()) + row;
        // The index passed for the name counts from 1, as firstMonth does.
        return m_isZh ? stringWithFormat("%ld", month) : DateUtilities::monthWithMonthIndex(month);
    }
    case Role::Day:
        return stringWithFormat("%ld", firstDay(shownYear(), shownMonth()) + row);
    }
    return {};
}

std::optional<std::string> QVWDatePicker::valuePickerTitleForColumn(QVWValuePicker&, long column)
{
    switch (roleOf(column)) {
    case Role::Year:
        return localized("wheel_year");
    case Role::Month:
        return localized("wheel_month");
    case Role::Day:
        return localized("wheel_day");
    }
    return std::nullopt;
}

// The unit beside the wider year text stands further out.
CGPoint QVWDatePicker::valuePickerOffsetForTitleAtColumn(QVWValuePicker&, long column)
{
    return roleOf(column) == Role::Year ? CGPointMake(34, 2) : CGPointMake(22, 2);
}

void QVWDatePicker::reloadKeepingARow(Role role)
{
    const long column = columnOf(role);
    valuePicker()->reloadDataInColumn(column);
    // A row that still exists stays selected. Going from a 31-day month to one of 28 days loses
    // row 30, and the wheel then rests on row 27, the 28th.
    if (selectedRow(column))
        return;
    const long rows = valuePicker()->collectionViews()[static_cast<std::size_t>(column)]->numberOfItemsInSection(0);
    if (rows > 0)
        valuePicker()->setSelectedRow(rows - 1, column, false);
}

void QVWDatePicker::valuePickerDidSelectRowInColumn(QVWValuePicker&, long row, long column)
{
    switch (roleOf(column)) {
    case Role::Year: {
        const long year = m_minYear + row;
        const long previous = m_preSelectedYear;
        // The limits cut months or days off the end years, so moving to or from one can change
        // both wheels. Between two inner years the rows differ only through February, hence the
        // leap year test.
        const bool atAnEnd = year == m_minYear || year == m_maxYear || previous == m_minYear || previous == m_maxYear;
        if (atAnEnd || isLeapYear(year) != isLeapYear(previous)) {
            reloadKeepingARow(Role::Month);
            // The day rows depend on the month shown, so they are reloaded in a later turn of the
            // main queue, after the month wheel. The weak pointer lets the picker go away before
            // then.
            std::weak_ptr<QVWDatePicker> weak = sharedFrom(this);
            DispatchQueue::main()->async([weak] {
                if (auto self = weak.lock())
                    self->reloadKeepingARow(Role::Day);
            });
        }
        // Stored after the comparison above, which needs the previous year.
        m_preSelectedYear = year;
        break;
    }
    case Role::Month:
        reloadKeepingARow(Role::Day);
        // Read back from the wheel, since a row alone doesn't tell the month without the year's
        // first month.
        m_preSelectedMonth = shownMonth();
        break;
    case Role::Day:
        break;
    }
}

void QVWDatePicker::setUpWithTitle(const std::optional<std::string>& title, const NSDate& selectedDate)
{
    valuePicker()->setTitle(title);
    NSDate date = selectedDate;
    // Held within the range so that the row offsets below can't be negative or run past the end.
    if (date.timeIntervalSince1970() > m_maxDate.timeIntervalSince1970())
        date = m_maxDate;
    else if (date.timeIntervalSince1970() < m_minDate.timeIntervalSince1970())
        date = m_minDate;
    const NSDateComponents parts = m_currentCalendar.components(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay, date);
    m_preSelectedYear = parts.year;
    m_preSelectedMonth = parts.month;
    m_preSelectedDay = parts.day;
    // Each wheel's rows depend on the ones before it: select, then reload the next.
    valuePicker()->setSelectedRow(parts.year - m_minYear, columnOf(Role::Year), false);
    valuePicker()->reloadDataInColumn(columnOf(Role::Month));
    // With a minimum of 10 March 2023, 20 May 2023 selects year row 0, month row 5 - 3 = 2 and day
    // row 20 - 1 = 19, as May starts at the 1st.
    valuePicker()->setSelectedRow(parts.month - firstMonth(parts.year), columnOf(Role::Month), false);
    valuePicker()->reloadDataInColumn(columnOf(Role::Day));
    valuePicker()->setSelectedRow(parts.day - firstDay(parts.year, parts.month), columnOf(Role::Day), false);
}

void QVWDatePicker::confirm(UIButton*)
{
    // A callback may release the last outside reference, and hideAnimated still needs the picker
    // afterwards.
    auto keep = sharedFrom(this);
    NSDateComponents parts;
    // Year, month, day is a fixed order here, as each first value depends on the parts before it.
    // A wheel without a selected row counts as its first row.
    parts.year = m_minYear + selectedRow(columnOf(Role::Year)).value_or(0);
    parts.month = firstMonth(parts.year) + selectedRow(columnOf(Role::Month)).value_or(0);
    parts.day = firstDay(parts.year, parts.month) + selectedRow(columnOf(Role::Day)).value_or(0);
    const std::optional<NSDate> date = m_currentCalendar.dateFromComponents(parts);
    // If the parts give no date, nobody is told, but the picker still closes. The block is emptied
    // before it runs, and it is left in place when a delegate takes the date.
    if (date) {
        if (auto delegate = m_delegate.lock())
            delegate->qvwDatePicker(*this, *date);
        else if (auto block = std::exchange(m_didSelectValueBlock, nullptr))
            block(*date);
    }
    hideAnimated(true);
}
