/*
 * Checks calendar arithmetic on dates and on date texts: month lengths, day, week and month
 * boundaries, membership relative to now, and counts between two dates. Pure text and number rules
 * run once; whatever depends on local time runs in a zone ahead of UTC and in one behind it, with
 * the clock fixed. Test dates are written as canonical texts, turned into dates in the current
 * default zone, and turned back into text for comparison, so the same expected strings serve both
 * zones.
 */
#include "QVBluetoothUIKitFoundation/DateUtil/NSCalendar+QVCalendar.h"
#include "QVBluetoothUIKitFoundation/DateUtil/NSCalendar+QVCalendarAdditions.h"
#include "QVBluetoothUIKitFoundation/DateUtil/NSDate+QVDateUtil.h"
#include "QVBluetoothUIKitFoundation/DateUtil/NSDate+QVFoundationAdditions.h"
#include "QVBluetoothUIKitFoundation/DateUtil/QVDateUtilities.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

namespace {

// The text must match the canonical pattern in full, time included: the parse result is
// dereferenced without a check. It is read in the default time zone, so the zone has to be set
// first.
NSDate at(const char* text)
{
    return *qv_dateWithStringWithFormat(text, std::string(kQVCanonicalDateFormat));
}

std::string text(const NSDate& date)
{
    return qv_nsdateStringWithFormat(date, std::string(kQVCanonicalDateFormat));
}

// Local dates in two zones on either side of UTC, with "now" fixed at
// 2025-06-15 15:06:40 UTC (a Sunday in both zones).
class DateArithmetic : public testing::TestWithParam<const char*> {
protected:
    // Runs after m_clock is constructed and before the test body, so both the time and the zone
    // are settled when the first date is made.
    void SetUp() override { NSTimeZone::setDefaultTimeZone(*NSTimeZone::timeZoneWithName(GetParam())); }

    VirtualClock m_clock;
};

}

TEST(DaysInMonth, LeapYearRule)
{
    struct Case {
        int year;
        int month;
        int days;
    };
    // 2000 is a leap year because 400 divides it, 1900 is not because only 100 does. Months
    // outside 1 to 12 get February's answer: month 13 of 2024 gives 29, month 0 of 2023 gives 28.
    const Case cases[] = {
        { 2000, 2, 29 }, { 1900, 2, 28 }, { 2024, 2, 29 }, { 2023, 2, 28 }, { 2023, 12, 31 }, { 2023, 11, 30 },
        { 2024, 13, 29 }, { 2023, 0, 28 }, { 2023, 1, 31 }, { 2023, 4, 30 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVDateUtilities::daysInYear(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(CanonicalTexts, BoundariesOfTexts)
{
    struct Case {
        std::optional<std::string> actual;
        std::optional<std::string> expected;
    };
    // A text too short for the function gives no value instead of a guess. Day boundaries need the
    // full ten characters of a date, so the nine of "2024-02-1" fail, while the hour and month
    // functions refuse even texts that end after the hour or the day.
    const Case cases[] = {
        { QVDateUtilities::makeTime2MinWithTime("2024-02-10 08:00:00"), "2024-02-10 00:00:00" },
        { QVDateUtilities::makeTime2MaxWithTime("2024-02-10"), "2024-02-10 23:59:59" },
        { QVDateUtilities::makeTime2MinWithTime("2024-02-1"), std::nullopt },
        { QVDateUtilities::firstHourTimeWithDate("2024-02-10 08:42:17"), "2024-02-10 08:00:00" },
        { QVDateUtilities::firstHourTimeWithDate("2024-02-10 08"), std::nullopt },
        { QVDateUtilities::firstDateOfMonthStringWithDate("2024-02-10 08:00:00"), "2024-02-01 00:00:00" },
        { QVDateUtilities::lastDateOfMonthStringWithDate("2024-02-10 08:00:00"), "2024-02-29 23:59:59" },
        { QVDateUtilities::lastDateOfMonthStringWithDate("2023-12-10 08:00:00"), "2023-12-31 23:59:59" },
        { QVDateUtilities::lastDateOfMonthStringWithDate("2024-02-10"), std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.expected.value_or("nil");

    EXPECT_EQ(QVDateUtilities::dateArrayWithDate("2024-02-10 08:05:00"), (std::vector<std::string> { "2024", "02", "10" }));
    EXPECT_EQ(QVDateUtilities::hourWithDate("2024-02-10 08:05:00"), 8);
    EXPECT_EQ(QVDateUtilities::minWithDate("2024-02-10 08:05:00"), 5);
    // Missing minutes read as 0, so this result cannot be told apart from a full hour.
    EXPECT_EQ(QVDateUtilities::minWithDate("2024-02-10 08"), 0);
    // The time is a fraction of hours: 8 + 30 / 60 = 8.5.
    EXPECT_FLOAT_EQ(QVDateUtilities::timeWithDate("2024-02-10 08:30:00"), 8.5f);
    EXPECT_TRUE(QVDateUtilities::isSameDate("2024-02-10 08:30:00", "2024-02-10"));
    // Identical texts still do not count as the same date when they are too short to hold one.
    EXPECT_FALSE(QVDateUtilities::isSameDate("2024-02-1", "2024-02-1"));
    EXPECT_EQ(QVDateUtilities::daysWithDate("2024-02-10 08:30:00"), 29);
}

TEST_P(DateArithmetic, WeeksRunMondayToSunday)
{
    // 2020-05-10 is a Sunday.
    EXPECT_EQ(QVDateUtilities::mondayStringWithDate("2020-05-10 12:00:00"), "2020-05-04 00:00:00");
    EXPECT_EQ(QVDateUtilities::sundayStringWithDate("2020-05-10 12:00:00"), "2020-05-10 23:59:59");
    EXPECT_EQ(QVDateUtilities::mondayStringWithDate("2020-05-04"), "2020-05-04 00:00:00");
    EXPECT_EQ(QVDateUtilities::sundayStringWithDate("2020-05-06"), "2020-05-10 23:59:59");
    EXPECT_EQ(QVDateUtilities::mondayStringWithDate("not a date"), std::nullopt);
    // Weekday numbering differs between these functions. For the same Sunday, dailyWeekdayWithDate
    // gives 6 with Monday as 0, weekdayWithDate gives 1, and weekDayOfDate gives 7. Do not swap
    // one for another.
    EXPECT_EQ(QVDateUtilities::dailyWeekdayWithDate("2020-05-10"), 6);
    EXPECT_EQ(QVDateUtilities::dailyWeekdayWithDate("2020-05-04"), 0);
    EXPECT_EQ(QVDateUtilities::weekdayWithDate(std::string("2020-05-10")), 1);
    // 0 stands for no date; it cannot clash with the 1 that this numbering gives a Sunday.
    EXPECT_EQ(QVDateUtilities::weekdayWithDate(std::nullopt), 0);
    EXPECT_EQ(QVDateUtilities::weekDayOfDate(at("2020-05-10 12:00:00")), 7);
    EXPECT_EQ(QVDateUtilities::weekdayWithNSDate(at("2020-05-10 12:00:00"), false), 1);

    EXPECT_EQ(text(qv_firstWeekDay(at("2020-05-10 12:00:00"))), "2020-05-04 00:00:00");
    // The last day comes back as its midnight, unlike sundayStringWithDate, which gives the final
    // second of the day.
    EXPECT_EQ(text(qv_lastWeekDay(at("2020-05-10 12:00:00"))), "2020-05-10 00:00:00");
    EXPECT_EQ(text(qv_firstWeekDay(at("2020-05-04 00:00:00"))), "2020-05-04 00:00:00");
    NSCalendar calendar = qv_GregorianCalendar();
    // The calendar variants move only the day and keep the time, here noon.
    EXPECT_EQ(text(qv_dateForBeginningInWeekWithDate(calendar, at("2020-05-10 12:00:00"))), "2020-05-04 12:00:00");
    EXPECT_EQ(text(qv_dateForEndOfWeekWithDate(calendar, at("2020-05-06 12:00:00"))), "2020-05-10 12:00:00");
    EXPECT_EQ(text(qv_dateForEndOfWeekWithDate(calendar, at("2020-05-10 12:00:00"))), "2020-05-10 12:00:00");

    EXPECT_TRUE(qv_isSameWeekWithDate(at("2020-05-04 00:00:00"), at("2020-05-10 23:59:59")));
    EXPECT_FALSE(qv_isSameWeekWithDate(at("2020-05-10 23:59:59"), at("2020-05-11 00:00:00")));
    // Monday 2024-12-30 and Monday 2024-01-01 are both in week 1 of a year, yet a year apart.
    EXPECT_FALSE(qvw_isSameWeekForDate1(calendar, at("2024-12-30 10:00:00"), at("2024-01-01 10:00:00"), 2));
    // The last argument is the first day of the week in calendar numbering, 2 for Monday and 1 for
    // Sunday. The week from 2024-12-30 runs into January, so a change of year alone must not split
    // it.
    EXPECT_TRUE(qvw_isSameWeekForDate1(calendar, at("2024-12-30 10:00:00"), at("2025-01-05 10:00:00"), 2));
    EXPECT_FALSE(qvw_isSameWeekForDate1(calendar, at("2024-12-29 10:00:00"), at("2024-12-30 10:00:00"), 2));
    // Sunday 2024-12-29 closes a week that starts on Monday but opens one that starts on Sunday,
    // so the same pair of dates now matches.
    EXPECT_TRUE(qvw_isSameWeekForDate1(calendar, at("2024-12-29 10:00:00"), at("2024-12-30 10:00:00"), 1));
}

TEST_P(DateArithmetic, RelativeToNow)
{
    // Now is Sunday 2025-06-15, local.
    NSDate now = NSDate::date();
    NSCalendar calendar = qv_GregorianCalendar();
    // This week runs from Monday the 9th to Sunday the 15th and last week from the 2nd to the 8th,
    // so the pairs here sit one second apart on either side of a boundary.
    EXPECT_TRUE(qv_isDateInThisWeek(calendar, at("2025-06-09 00:00:00")));
    EXPECT_FALSE(qv_isDateInThisWeek(calendar, at("2025-06-08 23:59:59")));
    EXPECT_TRUE(qv_isDateInLastWeek(calendar, at("2025-06-08 23:59:59")));
    EXPECT_TRUE(qv_isDateInLastWeek(calendar, at("2025-06-02 00:00:00")));
    EXPECT_FALSE(qv_isDateInLastWeek(calendar, at("2025-06-01 23:59:59")));
    EXPECT_TRUE(qv_isDateInThisMonth(calendar, at("2025-06-01 00:00:00")));
    EXPECT_TRUE(qv_isDateInLastMonth(calendar, at("2025-05-31 23:59:59")));
    EXPECT_FALSE(qv_isDateInLastMonth(calendar, at("2025-04-30 23:59:59")));
    // Subtracting fixed seconds is exact here because neither zone changes its clocks in June.
    EXPECT_TRUE(qv_isDateInDayBeforeyesterday(calendar, now.dateByAddingTimeInterval(-2 * 86400)));

    EXPECT_TRUE(QVDateUtilities::isThisWeekWithDate(at("2025-06-09 00:00:00"), now));
    EXPECT_FALSE(QVDateUtilities::isThisWeekWithDate(at("2025-06-16 00:00:00"), now));
    EXPECT_TRUE(QVDateUtilities::isThisMonth("2025-06-30 23:59:59", now));
    EXPECT_FALSE(QVDateUtilities::isThisMonth("2025-07-01 00:00:00", now));

    EXPECT_EQ(QVDateUtilities::weekCountFrom(at("2025-06-09 00:00:00")), 0);
    EXPECT_EQ(QVDateUtilities::weekCountFrom(at("2025-06-08 23:00:00")), 1);
    // Weeks are counted by the Mondays crossed: May 19 and 26, June 2 and 9 make 4. One hour
    // before Monday the 9th therefore already counts as 1.
    EXPECT_EQ(QVDateUtilities::weekCountFrom(at("2025-05-18 08:00:00")), 4);
    // Calendar days count, not spans of 24 hours: less than a day has passed in either zone, yet
    // the result is 1. Future dates give 0 rather than a negative number.
    EXPECT_EQ(QVDateUtilities::dayCountFrom(at("2025-06-14 23:59:59")), 1);
    EXPECT_EQ(QVDateUtilities::dayCountFrom(at("2025-06-20 00:00:00")), 0);
    EXPECT_EQ(QVDateUtilities::ageWithBirthday("1990-01-01"), 35);
    EXPECT_EQ(QVDateUtilities::ageWithBirthday("2030-01-01"), 0);
    EXPECT_EQ(QVDateUtilities::ageWithBirthday("199"), 0);

    std::string today = text(now).substr(0, 10);
    NSDate five = at((today + " 05:00:00").c_str());
    EXPECT_EQ(text(QVDateUtilities::getDateIsAfterFiveByDate(five)), today + " 00:00:00");
    // Five o'clock sharp still belongs to the current day; one second later the result moves on to
    // the next midnight.
    EXPECT_EQ(text(QVDateUtilities::getDateIsAfterFiveByDate(five.dateByAddingTimeInterval(1))), "2025-06-16 00:00:00");
}

TEST_P(DateArithmetic, CountsBetweenDates)
{
    NSCalendar calendar = qv_GregorianCalendar();
    // Only 50 hours lie between these, but three midnights, the leap day's among them. A missing
    // end date gives -1, which a forward count cannot produce.
    EXPECT_EQ(daysBetweentStartDate(calendar, at("2024-02-27 23:00:00"), at("2024-03-01 01:00:00")), 3);
    EXPECT_EQ(daysBetweentStartDate(calendar, at("2024-02-27 23:00:00"), std::nullopt), -1);
    EXPECT_EQ(text(dateForEndOfDay(calendar, at("2024-02-28 13:00:00"))), "2024-02-28 23:59:59");
    EXPECT_EQ(qv_dayCountFromDate(at("2024-03-01 12:00:00"), at("2024-02-28 12:00:00")), 2);
    // An unfinished minute is dropped: 2 minutes 59 seconds count as 2. These counting functions
    // take the later date first, whereas dayIntervalSinceDate below takes the earlier one first.
    EXPECT_EQ(qv_minuteCountFromDate(at("2024-03-01 12:00:59"), at("2024-03-01 11:58:00")), 2);
    // New York moves its clocks forward on 2024-03-10, so this fortnight lasts 335 hours there.
    // Dividing seconds by a fixed week and cutting off would give 1.
    EXPECT_EQ(qv_weekCountFromDate(at("2024-03-15 12:00:00"), at("2024-03-01 12:00:00")), 2);
    EXPECT_EQ(QVDateUtilities::dayIntervalSinceDate("2024-02-28 01:00:00", "2024-03-01 23:00:00"), 2);
    EXPECT_EQ(QVDateUtilities::dayIntervalSinceDate("2024-02-2", "2024-03-01"), 0);
    EXPECT_DOUBLE_EQ(QVDateUtilities::timeintervalFromLastDate("2024-03-01 12:00:00", "2024-03-01 13:01:01"), 3661);
    // Both ends of the range are inclusive; one second past the end is outside.
    EXPECT_TRUE(QVDateUtilities::isDate("2024-03-01 12:00:00", "2024-03-01 12:00:00", "2024-03-02 00:00:00"));
    EXPECT_TRUE(QVDateUtilities::isDate("2024-03-02 00:00:00", "2024-03-01 12:00:00", "2024-03-02 00:00:00"));
    EXPECT_FALSE(QVDateUtilities::isDate("2024-03-02 00:00:01", "2024-03-01 12:00:00", "2024-03-02 00:00:00"));
    EXPECT_TRUE(QVDateUtilities::isDate("2024-03-02 00:00:00", "2024-03-02 00:00:00"));
    EXPECT_EQ(text(qv_firstMonthDay(at("2024-03-15 12:00:00"))), "2024-03-01 00:00:00");
    EXPECT_EQ(text(qv_firstYearDay(at("2024-03-15 12:00:00"))), "2024-01-01 00:00:00");
    // Despite the name, the minute stays and only the seconds are cleared.
    EXPECT_EQ(text(qv_dateForZeroMinute(at("2024-03-15 12:34:56"))), "2024-03-15 12:34:00");
    EXPECT_DOUBLE_EQ(qv_daySecond(at("2024-03-15 01:00:30")), 3630);
    EXPECT_EQ(text(*qv_dateByYear(2024)), "2024-01-01 00:00:00");
}

// The test names are chosen by index because the zone names contain a slash, which GoogleTest does
// not allow in a name. The order in Values and in the lambda must stay in step.
INSTANTIATE_TEST_SUITE_P(TwoZones, DateArithmetic, testing::Values("Asia/Shanghai", "America/New_York"),
    [](const testing::TestParamInfo<const char*>& info) { return info.index == 0 ? std::string("Shanghai") : std::string("NewYork"); });
