#pragma once

#include "foundation/NSDate.h"
#include "foundation/NSDateFormatter.h"

#include <optional>
#include <string>

// Formatting through one formatter per thread, and calendar helpers on a date through the
// Gregorian calendar. Weeks run Monday to Sunday.

// The calling thread's own formatter; callers set its pattern and locale for each use.
NSDateFormatter& qv_formatter();
std::string qv_stringWithFormat(const NSDate& date, const std::string& format, const std::string& localId = "en_US");
// nullopt unless the whole text matches the pattern.
std::optional<NSDate> qv_dateWithStringFormat(const std::string& text, const std::string& format, const std::string& localId = "en_US");

// Monday 00:00 of the date's week; a Sunday belongs to the week that began six days earlier.
NSDate qv_firstWeekDay(const NSDate& date);
// Sunday 00:00 of the date's week.
NSDate qv_lastWeekDay(const NSDate& date);
NSDate qv_zeroDay(const NSDate& date);
NSDate qv_firstMonthDay(const NSDate& date);
NSDate qv_firstYearDay(const NSDate& date);
NSTimeInterval qv_daySecond(const NSDate& date);
long qv_day(const NSDate& date);
long qv_hour(const NSDate& date);
long qv_minute(const NSDate& date);
long qv_month(const NSDate& date);
long qv_year(const NSDate& date);
NSDate qv_dateForZeroMinute(const NSDate& date);
bool qv_isToday(const NSDate& date);
bool qv_isYestoday(const NSDate& date);
bool qv_isSameDayWithDate(const NSDate& date, const NSDate& other);
bool qv_isSameWeekWithDate(const NSDate& date, const NSDate& other);
// Whole days, minutes and weeks from the other date to this one.
long qv_dayCountFromDate(const NSDate& date, const NSDate& other);
long qv_minuteCountFromDate(const NSDate& date, const NSDate& other);
long qv_weekCountFromDate(const NSDate& date, const NSDate& other);
// That day at 00:00 (January 1 when only the year is given).
std::optional<NSDate> qv_dateByYear(long year, long month = 1, long day = 1);
