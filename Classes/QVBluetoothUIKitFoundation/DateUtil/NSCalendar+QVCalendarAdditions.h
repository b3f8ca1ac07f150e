#pragma once

#include "foundation/NSCalendar.h"

#include <optional>

// Day, week and month tests through a calendar. Weeks run Monday to Sunday unless a first
// weekday is given.

NSDate dateForBeginningOfDay(const NSCalendar& calendar, const NSDate& date);
// The beginning of the next day minus one second.
NSDate dateForEndOfDay(const NSCalendar& calendar, const NSDate& date);
// Whole days between the beginnings of the two days; -1 when either is missing.
long daysBetweentStartDate(const NSCalendar& calendar, const std::optional<NSDate>& startDate, const std::optional<NSDate>& endDate);
bool qv_isDateInDayBeforeyesterday(const NSCalendar& calendar, const NSDate& date);
bool qvw_isSameWeekForDate1(const NSCalendar& calendar, const NSDate& date1, const NSDate& date2, unsigned long firstWeekday);
bool qv_isDateInThisWeek(const NSCalendar& calendar, const NSDate& date);
bool qv_isDateInLastWeek(const NSCalendar& calendar, const NSDate& date);
bool qvw_isSameMonthForDate1(const NSCalendar& calendar, const NSDate& date1, const NSDate& date2);
bool qv_isDateInThisMonth(const NSCalendar& calendar, const NSDate& date);
bool qv_isDateInLastMonth(const NSCalendar& calendar, const NSDate& date);
// The Monday and the Sunday of the date's week, at the date's time of day.
NSDate qv_dateForBeginningInWeekWithDate(const NSCalendar& calendar, const NSDate& date);
NSDate qv_dateForEndOfWeekWithDate(const NSCalendar& calendar, const NSDate& date);
