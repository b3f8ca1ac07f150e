/*
 * Holds calendar fields side by side without checking or relating them, and gives the units as bit
 * flags so that a request can name several at once. Converting between fields and dates is left to
 * the calendar.
 */
#pragma once

#include <limits>

// The largest long marks an unset field, which leaves zero and negative numbers free as real
// values, such as a day of -1 when adding.
inline constexpr long NSDateComponentUndefined = std::numeric_limits<long>::max();

// Calendar fields; a field not set holds NSDateComponentUndefined. Weekdays count from
// 1 = Sunday to 7 = Saturday; months from 1.
struct NSDateComponents {
    long era { NSDateComponentUndefined };
    long year { NSDateComponentUndefined };
    long month { NSDateComponentUndefined };
    long day { NSDateComponentUndefined };
    long hour { NSDateComponentUndefined };
    long minute { NSDateComponentUndefined };
    long second { NSDateComponentUndefined };
    long nanosecond { NSDateComponentUndefined };
    long weekday { NSDateComponentUndefined };
    long weekdayOrdinal { NSDateComponentUndefined };
    long weekOfMonth { NSDateComponentUndefined };
    long weekOfYear { NSDateComponentUndefined };
    long yearForWeekOfYear { NSDateComponentUndefined };

    // Unset fields take part too: a day of 0 differs from a day not set.
    bool operator==(const NSDateComponents&) const = default;
};

// Each unit has its own bit, so units combine with |: year and month give 4 | 8 = 12. The enum is
// unscoped, so the result passes as an unsigned long without a cast.
enum NSCalendarUnit : unsigned long {
    NSCalendarUnitEra = 1ul << 1,
    NSCalendarUnitYear = 1ul << 2,
    NSCalendarUnitMonth = 1ul << 3,
    NSCalendarUnitDay = 1ul << 4,
    NSCalendarUnitHour = 1ul << 5,
    NSCalendarUnitMinute = 1ul << 6,
    NSCalendarUnitSecond = 1ul << 7,
    NSCalendarUnitWeekday = 1ul << 9,
    NSCalendarUnitWeekdayOrdinal = 1ul << 10,
    NSCalendarUnitWeekOfMonth = 1ul << 12,
    NSCalendarUnitWeekOfYear = 1ul << 13,
    NSCalendarUnitYearForWeekOfYear = 1ul << 14,
    NSCalendarUnitNanosecond = 1ul << 15,
};
