/*
 * Checks calendar arithmetic with fixed dates, mostly in the Shanghai zone so that results do not
 * depend on the machine. Components are split out of an instant and put back together, shifted,
 * subtracted and compared. The today and yesterday checks also depend on the current time, which a
 * VirtualClock supplies. The last test changes the process-wide locale, from which a new calendar
 * takes its first weekday.
 */
#include "foundation/NSCalendar.h"

#include "support/VirtualClock.h"

#include <gtest/gtest.h>

namespace {

NSCalendar shanghaiCalendar()
{
    NSCalendar calendar = *NSCalendar::calendarWithIdentifier(NSCalendarIdentifierGregorian);
    calendar.setTimeZone(*NSTimeZone::timeZoneWithName("Asia/Shanghai"));
    return calendar;
}

// Builds an instant from wall-clock fields in the calendar's own zone; omitted time fields mean
// midnight. The result is dereferenced unchecked, so pass only fields that can be converted.
NSDate date(const NSCalendar& calendar, long year, long month, long day, long hour = 0, long minute = 0, long second = 0)
{
    NSDateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = hour;
    parts.minute = minute;
    parts.second = second;
    return *calendar.dateFromComponents(parts);
}

}

TEST(NSCalendar, ComponentsInTheCalendarsZone)
{
    NSCalendar calendar = shanghaiCalendar();
    NSDate instant = NSDate::dateWithTimeIntervalSince1970(1'750'000'000); // 2025-06-15 23:06:40 in Shanghai
    NSDateComponents parts = calendar.components(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay | NSCalendarUnitHour
            | NSCalendarUnitMinute | NSCalendarUnitSecond | NSCalendarUnitWeekday,
        instant);
    EXPECT_EQ(parts.year, 2025);
    EXPECT_EQ(parts.month, 6);
    EXPECT_EQ(parts.day, 15);
    EXPECT_EQ(parts.hour, 23);
    EXPECT_EQ(parts.minute, 6);
    EXPECT_EQ(parts.second, 40);
    // Weekdays are numbered from 1 for Sunday, independent of the day on which the week starts.
    EXPECT_EQ(parts.weekday, 1) << "a Sunday";
    EXPECT_EQ(parts.weekOfYear, NSDateComponentUndefined) << "not asked for";
    EXPECT_EQ(calendar.component(NSCalendarUnitDay, instant), 15);

    // The instant stays the same and only its reading changes: 15:06:40 UTC less five hours is
    // hour 10.
    calendar.setTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(-5 * 3600));
    EXPECT_EQ(calendar.component(NSCalendarUnitHour, instant), 10);
}

TEST(NSCalendar, DatesFromComponentsCarryOverAndStartOfDay)
{
    NSCalendar calendar = shanghaiCalendar();
    EXPECT_EQ(date(calendar, 2025, 6, 15, 23, 6, 40).timeIntervalSince1970(), 1'750'000'000);
    // January has 31 days, so day 32 becomes 1 February; likewise month 13 becomes January of the
    // next year.
    EXPECT_EQ(date(calendar, 2025, 1, 32), date(calendar, 2025, 2, 1)) << "out-of-range fields carry over";
    EXPECT_EQ(date(calendar, 2025, 13, 1), date(calendar, 2026, 1, 1));
    NSDateComponents onlyDay;
    onlyDay.year = 2025;
    onlyDay.month = 3;
    // Day and time were never set, and count as the first of the month at midnight.
    EXPECT_EQ(calendar.dateFromComponents(onlyDay), date(calendar, 2025, 3, 1));
    NSDateComponents absurd;
    // A year of about 1.1 trillion is outside the range of the calendar, which must report that
    // instead of wrapping round to some other date.
    absurd.year = 1L << 40;
    EXPECT_EQ(calendar.dateFromComponents(absurd), std::nullopt);
    EXPECT_EQ(calendar.startOfDayForDate(date(calendar, 2025, 6, 15, 23, 59, 59)), date(calendar, 2025, 6, 15));
}

TEST(NSCalendar, ArithmeticDifferencesAndRanges)
{
    NSCalendar calendar = shanghaiCalendar();
    NSDate endOfJanuary = date(calendar, 2024, 1, 31, 8);
    // 31 February does not exist, so the day drops to the last of the month, the 29th in leap year
    // 2024. The hour is kept.
    EXPECT_EQ(calendar.dateByAddingUnit(NSCalendarUnitMonth, 1, endOfJanuary), date(calendar, 2024, 2, 29, 8)) << "clamped to the month";
    EXPECT_EQ(calendar.dateByAddingUnit(NSCalendarUnitDay, -31, endOfJanuary), date(calendar, 2023, 12, 31, 8));
    NSDateComponents step;
    step.day = 1;
    step.hour = 2;
    // One day from 31 January 08:00 is 1 February 08:00, and two hours more make it 10:00.
    EXPECT_EQ(calendar.dateByAddingComponents(step, endOfJanuary), date(calendar, 2024, 2, 1, 10));

    // Larger units are used up first. From 2023-11-20 06:00 one year and two months reach
    // 2025-01-20 06:00, one day reaches the 21st, and 23 hours remain to 05:00 on the 22nd.
    NSDateComponents difference = calendar.components(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay | NSCalendarUnitHour,
        date(calendar, 2023, 11, 20, 6), date(calendar, 2025, 1, 22, 5));
    EXPECT_EQ(difference.year, 1);
    EXPECT_EQ(difference.month, 2);
    EXPECT_EQ(difference.day, 1);
    EXPECT_EQ(difference.hour, 23);
    // With the later date first, the difference is negative.
    EXPECT_EQ(calendar.components(NSCalendarUnitDay, date(calendar, 2025, 1, 10), date(calendar, 2025, 1, 3)).day, -7);

    // The range holds the first day and the number of days, so (1, 29) is a leap February.
    EXPECT_EQ(calendar.rangeOfUnit(NSCalendarUnitDay, NSCalendarUnitMonth, date(calendar, 2024, 2, 10)), NSMakeRange(1, 29));
    EXPECT_EQ(calendar.rangeOfUnit(NSCalendarUnitDay, NSCalendarUnitMonth, date(calendar, 2025, 2, 10)), NSMakeRange(1, 28));
    EXPECT_EQ(calendar.rangeOfUnit(NSCalendarUnitMonth, NSCalendarUnitYear, date(calendar, 2025, 2, 10)), NSMakeRange(1, 12));
    // Seconds within a year are not a supported pairing, and a location of NSNotFound says so.
    EXPECT_EQ(calendar.rangeOfUnit(NSCalendarUnitSecond, NSCalendarUnitYear, date(calendar, 2025, 2, 10)).location, NSNotFound);
}

TEST(NSCalendar, TodayAndYesterdayFollowTheClockAndZone)
{
    VirtualClock clock; // 2025-06-15 23:06:40 in Shanghai
    NSCalendar calendar = shanghaiCalendar();
    EXPECT_TRUE(calendar.isDateInToday(date(calendar, 2025, 6, 15, 0, 0, 1)));
    EXPECT_TRUE(calendar.isDateInYesterday(date(calendar, 2025, 6, 14, 23, 59)));
    // Midnight on the 16th is less than an hour ahead, but it is already another calendar day, so
    // elapsed hours do not decide.
    EXPECT_FALSE(calendar.isDateInToday(date(calendar, 2025, 6, 16)));
    // The clock now reads 00:06:40 on the 16th, which turns the 15th from today into yesterday.
    clock.advance(3600); // past midnight in Shanghai
    EXPECT_TRUE(calendar.isDateInYesterday(date(calendar, 2025, 6, 15, 12)));
    EXPECT_TRUE(calendar.isDate(date(calendar, 2025, 6, 16, 0, 30), NSDate::date()));
}

TEST(NSCalendar, FirstWeekdayComesFromTheLocaleUntilSet)
{
    NSLocale::setCurrentLocale(NSLocale::localeWithLocaleIdentifier("en_US"));
    NSCalendar calendar = NSCalendar::currentCalendar();
    EXPECT_EQ(calendar.firstWeekday(), 1u);
    // An explicit value takes the place of the locale's and travels with copies of the calendar.
    calendar.setFirstWeekday(2);
    NSCalendar copy = calendar;
    EXPECT_EQ(copy.firstWeekday(), 2u);
    // Valid days are 1 to 7; anything else is ignored and the earlier 2 stays.
    calendar.setFirstWeekday(9);
    EXPECT_EQ(calendar.firstWeekday(), 2u) << "no such weekday";
    // German weeks start on Monday, which is 2. A fresh currentCalendar() is needed to see the new
    // locale, since the older object holds its own setting.
    NSLocale::setCurrentLocale(NSLocale::localeWithLocaleIdentifier("de_DE"));
    EXPECT_EQ(NSCalendar::currentCalendar().firstWeekday(), 2u);
    EXPECT_EQ(NSCalendar::calendarWithIdentifier("julian"), std::nullopt);
}
