/*
 * Formats and parses dates through a formatter kept per thread, and derives the starts, parts and
 * counts of days, weeks, months and years with a fresh Gregorian calendar. A start is found by
 * reading the wanted parts of a date and composing a date from them again. The formatter keeps the
 * settings of its last use, so both text functions set pattern, locale and time zone before they
 * run it.
 */
#include "QVBluetoothUIKitFoundation/DateUtil/NSDate+QVDateUtil.h"

#include "QVBluetoothUIKitFoundation/DateUtil/NSCalendar+QVCalendar.h"

#include <memory>

namespace {

const unsigned long kDayUnits = NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay;

// Composes a date from parts; when the calendar can't, the caller gets the fallback, which is the
// unchanged input date in the helpers here.
NSDate dateFrom(const NSCalendar& calendar, const NSDateComponents& components, const NSDate& fallback)
{
    return calendar.dateFromComponents(components).value_or(fallback);
}

// One unit is asked for, so the whole span is expressed in it and the rest is dropped: 47 hours
// are 1 day. A unit other than day or minute reads the week count, so a new unit needs its own
// case.
long difference(NSCalendarUnit unit, const NSDate& from, const NSDate& to)
{
    NSDateComponents parts = qv_GregorianCalendar().components(unit, from, to);
    switch (unit) {
    case NSCalendarUnitDay:
        return parts.day;
    case NSCalendarUnitMinute:
        return parts.minute;
    default:
        return parts.weekOfYear;
    }
}

}

// The reference belongs to the calling thread and must not be handed to another or kept past the
// thread's end. The calendar is set once, at creation.
NSDateFormatter& qv_formatter()
{
    thread_local std::unique_ptr<NSDateFormatter> t_formatter;
    if (!t_formatter) {
        t_formatter = std::make_unique<NSDateFormatter>();
        t_formatter->setCalendar(qv_GregorianCalendar());
    }
    return *t_formatter;
}

std::string qv_stringWithFormat(const NSDate& date, const std::string& format, const std::string& localId)
{
    NSDateFormatter& formatter = qv_formatter();
    formatter.setDateFormat(format);
    formatter.setLocale(NSLocale::localeWithLocaleIdentifier(localId));
    // Set on each use so that a change of the default zone reaches a formatter that already
    // exists.
    formatter.setTimeZone(NSTimeZone::defaultTimeZone());
    return formatter.stringFromDate(date);
}

std::optional<NSDate> qv_dateWithStringFormat(const std::string& text, const std::string& format, const std::string& localId)
{
    NSDateFormatter& formatter = qv_formatter();
    formatter.setDateFormat(format);
    formatter.setLocale(NSLocale::localeWithLocaleIdentifier(localId));
    formatter.setTimeZone(NSTimeZone::defaultTimeZone());
    return formatter.dateFromString(text);
}

NSDate qv_firstWeekDay(const NSDate& date)
{
    NSCalendar calendar = qv_GregorianCalendar();
    long weekday = calendar.component(NSCalendarUnitWeekday, date);
    NSDateComponents day = calendar.components(kDayUnits, date);
    // The day may drop to zero or below, and the calendar then rolls into the previous month:
    // Sunday the 3rd gives 3 - 6 = -3, which is the 28th when that month has 31 days.
    day.day -= weekday == 1 ? 6 : weekday - 2;
    return dateFrom(calendar, day, date);
}

NSDate qv_lastWeekDay(const NSDate& date)
{
    // 518400 seconds are six days of 24 hours.
    return qv_firstWeekDay(date).dateByAddingTimeInterval(518400);
}

NSDate qv_zeroDay(const NSDate& date)
{
    NSCalendar calendar = qv_GregorianCalendar();
    return dateFrom(calendar, calendar.components(kDayUnits, date), date);
}

NSDate qv_firstMonthDay(const NSDate& date)
{
    NSCalendar calendar = qv_GregorianCalendar();
    NSDateComponents month = calendar.components(NSCalendarUnitYear | NSCalendarUnitMonth, date);
    month.day = 1;
    return dateFrom(calendar, month, date);
}

NSDate qv_firstYearDay(const NSDate& date)
{
    NSCalendar calendar = qv_GregorianCalendar();
    NSDateComponents year = calendar.components(NSCalendarUnitYear, date);
    year.month = 1;
    year.day = 1;
    return dateFrom(calendar, year, date);
}

// Counts elapsed seconds, not the clock reading: on a day when the clock jumps from 02:00 to
// 03:00, 03:00 gives 7200.
NSTimeInterval qv_daySecond(const NSDate& date)
{
    return date.timeIntervalSinceDate(qv_zeroDay(date));
}

long qv_day(const NSDate& date)
{
    return qv_GregorianCalendar().component(NSCalendarUnitDay, date);
}

long qv_hour(const NSDate& date)
{
    return qv_GregorianCalendar().component(NSCalendarUnitHour, date);
}

long qv_minute(const NSDate& date)
{
    return qv_GregorianCalendar().component(NSCalendarUnitMinute, date);
}

long qv_month(const NSDate& date)
{
    return qv_GregorianCalendar().component(NSCalendarUnitMonth, date);
}

long qv_year(const NSDate& date)
{
    return qv_GregorianCalendar().component(NSCalendarUnitYear, date);
}

// The minute is kept and the seconds are dropped: 10:37:45 becomes 10:37:00.
NSDate qv_dateForZeroMinute(const NSDate& date)
{
    NSCalendar calendar = qv_GregorianCalendar();
    return dateFrom(calendar, calendar.components(kDayUnits | NSCalendarUnitHour | NSCalendarUnitMinute, date), date);
}

bool qv_isToday(const NSDate& date)
{
    return qv_GregorianCalendar().isDateInToday(date);
}

bool qv_isYestoday(const NSDate& date)
{
    return qv_GregorianCalendar().isDateInYesterday(date);
}

bool qv_isSameDayWithDate(const NSDate& date, const NSDate& other)
{
    return qv_GregorianCalendar().isDate(date, other);
}

// Comparing the two Mondays needs no week numbers, so a week that spans New Year is still one
// week.
bool qv_isSameWeekWithDate(const NSDate& date, const NSDate& other)
{
    return qv_isSameDayWithDate(qv_firstWeekDay(date), qv_firstWeekDay(other));
}

// The arguments are swapped on the way down, so the count is positive when date is the later one.
// It counts full days, not midnights passed: 23:00 to 01:00 the next day is 0.
long qv_dayCountFromDate(const NSDate& date, const NSDate& other)
{
    return difference(NSCalendarUnitDay, other, date);
}

long qv_minuteCountFromDate(const NSDate& date, const NSDate& other)
{
    return difference(NSCalendarUnitMinute, other, date);
}

long qv_weekCountFromDate(const NSDate& date, const NSDate& other)
{
    return difference(NSCalendarUnitWeekOfYear, other, date);
}

std::optional<NSDate> qv_dateByYear(long year, long month, long day)
{
    NSDateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    return qv_GregorianCalendar().dateFromComponents(components);
}
