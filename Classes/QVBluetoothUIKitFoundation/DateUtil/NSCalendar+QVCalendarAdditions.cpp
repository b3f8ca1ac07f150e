/*
 * Answers day, week and month questions about dates through a calendar the caller passes in. The
 * tests against today, this week or last month read the clock at each call, then hand over to the
 * two-date comparisons. Where a first weekday matters, it is set on a copy, so the caller's
 * calendar keeps its own setting.
 */
#include "QVBluetoothUIKitFoundation/DateUtil/NSCalendar+QVCalendarAdditions.h"

namespace {

constexpr unsigned long kMonday = 2;

// Steps by calendar days, so the time of day holds across a daylight-saving change; the fixed
// 86400 seconds serve when the calendar gives no result.
NSDate addDays(const NSCalendar& calendar, const NSDate& date, long days)
{
    return calendar.dateByAddingUnit(NSCalendarUnitDay, days, date).value_or(date.dateByAddingTimeInterval(days * 86400.0));
}

}

NSDate dateForBeginningOfDay(const NSCalendar& calendar, const NSDate& date)
{
    NSDateComponents day = calendar.components(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay, date);
    return calendar.dateFromComponents(day).value_or(calendar.startOfDayForDate(date));
}

// Going through the start of the next day suits days of 23 or 25 hours too.
NSDate dateForEndOfDay(const NSCalendar& calendar, const NSDate& date)
{
    return addDays(calendar, dateForBeginningOfDay(calendar, date), 1).dateByAddingTimeInterval(-1);
}

// Both dates are cut to the start of their day first, so 23:50 to 00:10 the next day counts as 1.
// The count is negative when the end day comes first.
long daysBetweentStartDate(const NSCalendar& calendar, const std::optional<NSDate>& startDate, const std::optional<NSDate>& endDate)
{
    if (!startDate || !endDate)
        return -1;
    NSDateComponents difference = calendar.components(NSCalendarUnitDay, dateForBeginningOfDay(calendar, *startDate),
        dateForBeginningOfDay(calendar, *endDate));
    return difference.day;
}

bool qv_isDateInDayBeforeyesterday(const NSCalendar& calendar, const NSDate& date)
{
    return calendar.isDate(date, NSDate::date().dateByAddingTimeInterval(-172800));
}

bool qvw_isSameWeekForDate1(const NSCalendar& calendar, const NSDate& date1, const NSDate& date2, unsigned long firstWeekday)
{
    NSCalendar copy = calendar;
    copy.setFirstWeekday(firstWeekday);
    // The week-numbering year, not the calendar year: the last days of December can belong
    // to week 1 of the next year.
    const unsigned long units = NSCalendarUnitYearForWeekOfYear | NSCalendarUnitWeekOfYear;
    NSDateComponents first = copy.components(units, date1);
    NSDateComponents second = copy.components(units, date2);
    if (first.yearForWeekOfYear == second.yearForWeekOfYear && first.weekOfYear == second.weekOfYear)
        return true;
    // The two Mondays keep their dates' times of day, so they are compared as days, not as
    // instants.
    return copy.isDate(qv_dateForBeginningInWeekWithDate(copy, date1), qv_dateForBeginningInWeekWithDate(copy, date2));
}

bool qv_isDateInThisWeek(const NSCalendar& calendar, const NSDate& date)
{
    return qvw_isSameWeekForDate1(calendar, date, NSDate::date(), kMonday);
}

bool qv_isDateInLastWeek(const NSCalendar& calendar, const NSDate& date)
{
    NSCalendar copy = calendar;
    copy.setFirstWeekday(kMonday);
    NSDate now = NSDate::date();
    // A step of one week back lands on the same weekday: on Monday the 8th it gives Monday the
    // 1st, so the 1st to the 7th match.
    NSDate lastWeek = copy.dateByAddingUnit(NSCalendarUnitWeekOfYear, -1, now).value_or(now.dateByAddingTimeInterval(-604800));
    return qvw_isSameWeekForDate1(calendar, date, lastWeek, kMonday);
}

bool qvw_isSameMonthForDate1(const NSCalendar& calendar, const NSDate& date1, const NSDate& date2)
{
    // The year is needed too, or March of two different years would match.
    const unsigned long units = NSCalendarUnitYear | NSCalendarUnitMonth;
    return calendar.components(units, date1) == calendar.components(units, date2);
}

bool qv_isDateInThisMonth(const NSCalendar& calendar, const NSDate& date)
{
    return qvw_isSameMonthForDate1(calendar, date, NSDate::date());
}

bool qv_isDateInLastMonth(const NSCalendar& calendar, const NSDate& date)
{
    NSDate now = NSDate::date();
    std::optional<NSDate> lastMonth = calendar.dateByAddingUnit(NSCalendarUnitMonth, -1, now);
    return lastMonth && qvw_isSameMonthForDate1(calendar, date, *lastMonth);
}

NSDate qv_dateForBeginningInWeekWithDate(const NSCalendar& calendar, const NSDate& date)
{
    // Weekdays count from 1 for Sunday, so a Sunday goes back 6 days and a Wednesday (4) goes back
    // 2.
    long weekday = calendar.component(NSCalendarUnitWeekday, date);
    return addDays(calendar, date, weekday == 1 ? -6 : 2 - weekday);
}

NSDate qv_dateForEndOfWeekWithDate(const NSCalendar& calendar, const NSDate& date)
{
    long weekday = calendar.component(NSCalendarUnitWeekday, date);
    return weekday == 1 ? date : addDays(calendar, date, 8 - weekday);
}
