/*
 * Checks the texts made from weekday masks, durations and dates, in English by default and in
 * Chinese through a derived fixture. Labels such as "Today" or "This week" depend on the fixture's
 * fixed moment and time zone, so changing either changes the expected strings. Tables that store a
 * call's result make all their calls while the array is being built and compare afterwards.
 * Several functions give Chinese units even under the English fixture, which is why both languages
 * appear in one table.
 */
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIUIConfig.h"
#include "QVBluetoothUIKitFoundation/DateUtil/DateUtilities.h"
#include "QVBluetoothUIKitFoundation/DateUtil/NSDate+QVFoundationAdditions.h"
#include "QVBluetoothUIKitFoundation/DateUtil/QVDateUtilities.h"
#include "QVBluetoothUIKitFoundation/DateUtil/QVWTimeUtil.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

namespace {

// Shanghai, with now at Sunday 2025-06-15 23:06:40 local.
class TimeTexts : public testing::Test {
protected:
    // GoogleTest runs this after the constructors, so a language chosen by a derived fixture is
    // already in m_language. The zone has to be set before at() is used, because a text without a
    // zone is read as local time.
    void SetUp() override
    {
        NSTimeZone::setDefaultTimeZone(*NSTimeZone::timeZoneWithName("Asia/Shanghai"));
        QVBluetoothUIUIConfig::defaultConfig().setLanguageCode(m_language);
    }

    // Dereferences the parsed result at once, so a text must match the full form, such as
    // "2025-06-15 00:00:00".
    NSDate at(const char* text) const { return *qv_dateWithStringWithFormat(text, std::string(kQVCanonicalDateFormat)); }

    VirtualClock m_clock;
    std::optional<std::string> m_language = "en";
};

class ChineseTimeTexts : public TimeTexts {
protected:
    // The base's default "en" is set first and then overwritten in the constructor body, still
    // ahead of SetUp().
    ChineseTimeTexts() { m_language = "zh-Hans"; }
};

}

TEST_F(TimeTexts, RepeatDays)
{
    struct Case {
        int mask;
        const char* text;
    };
    // Bit 0 is Monday and bit 6 is Sunday, so 1 | 4 is Monday and Wednesday, 31 is Monday to
    // Friday and 32 | 64 is the weekend. Full groups are named as a whole, with a leftover day
    // beside them: 63 is 31 + 32, hence "Weekdays Sat". A text made of lone days alone ends in a
    // space.
    const Case cases[] = {
        { 0, "Never" },
        { 127, "Every day" },
        { 31, "Weekdays" },
        { 31 | 64, "Weekdays Sun" },
        { 63, "Weekdays Sat" },
        { 1 | 32 | 64, "Mon Weekends" },
        { 32 | 64, "Weekends" },
        { 1 | 4, "Mon Wed " },
        { 32, "Sat " },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVWTimeUtil::strWithWeekDay(c.mask), c.text) << c.mask;

    // A "1" sets the bit of its position and other digits set nothing: the first and last
    // characters give 1 + 64 = 65.
    EXPECT_EQ(QVWTimeUtil::weekdayFromStr("1234561"), 65);
    EXPECT_EQ(QVWTimeUtil::weekdayFromStr("1111111"), 127);
    EXPECT_EQ(QVWTimeUtil::weekdayFromStr("0000000"), 0);
    // The text must have exactly seven characters; six or eight ones give 0 and not a partial
    // mask.
    EXPECT_EQ(QVWTimeUtil::weekdayFromStr("111111"), 0);
    EXPECT_EQ(QVWTimeUtil::weekdayFromStr("11111111"), 0);
    EXPECT_EQ(QVWTimeUtil::weekStrs().back(), "Sun");
}

TEST_F(TimeTexts, Durations)
{
    struct Case {
        std::string actual;
        const char* expected;
    };
    // Padding differs between the functions: 61 minutes gives "01" in one and a bare 1 in the
    // others. Fractions are cut and not rounded, so 120.5 minutes is two hours and 3661.9 s is
    // 01:01:01. A pace of 330 s is 5 * 60 + 30, hence 05'30''.
    const Case cases[] = {
        { QVDateUtilities::timeToHourAndMin(0), "0小时" },
        { QVDateUtilities::timeToHourAndMin(59), "59分钟" },
        { QVDateUtilities::timeToHourAndMin(61), "1小时01分钟" },
        { QVDateUtilities::timeToHourAndMin(120.5f), "2小时" },
        { QVDateUtilities::timeStrToHourAndMin(61), "1h1m" },
        { QVDateUtilities::timeStrToHourAndMin(59), "59m" },
        { QVWTimeUtil::timeWithMin(5), "5分钟" },
        { QVWTimeUtil::timeWithMin(61), "1小时1分钟" },
        { QVDateUtilities::intervalFromLastDate("2024-03-01 12:00:00", "2024-03-01 13:01:01"), "1:1:1" },
        { QVDateUtilities::timeStringWithTimeInterval(3661.9), "01:01:01" },
        { QVDateUtilities::hourMinSecondWithSecond(59), "00:00:59" },
        { QVDateUtilities::speedWithSecond(330), "05'30''" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST_F(TimeTexts, DurationBetweenDatesIsNotAClockTime)
{
    NSDate start = NSDate::date();
    // Below a minute the text counts seconds, below an hour it counts minutes, and from then on it
    // gives hours and minutes.
    EXPECT_EQ(QVWTimeUtil::timeWithStartDate(start, start.dateByAddingTimeInterval(30)), "30 s");
    EXPECT_EQ(QVWTimeUtil::timeWithStartDate(start, start.dateByAddingTimeInterval(120)), "2分钟");
    // One hour and half a minute, in a zone eight hours from UTC.
    EXPECT_EQ(QVWTimeUtil::timeWithStartDate(start, start.dateByAddingTimeInterval(3630)), "1 h 0 min");
    // 5430 s is 3600 + 30 * 60 + 30, and the last half minute is dropped. Reading such a span as a
    // clock time in this zone would add eight hours to it.
    EXPECT_EQ(QVWTimeUtil::timeWithStartDate(start, start.dateByAddingTimeInterval(5430)), "1 h 30 min");
}

TEST_F(TimeTexts, TimeAgo)
{
    NSDate now = NSDate::date();
    struct Case {
        std::optional<NSDate> from;
        std::optional<NSDate> to;
        const char* text;
    };
    // Minutes appear from two on, so 90 s is still "Just now". Larger spans use the biggest whole
    // unit and drop the rest: 3 h and 5 s is "3 h ago", and nearly two and a half years is "2 yr
    // ago". A start after the end, or no start at all, also gives "Just now".
    const Case cases[] = {
        { now.dateByAddingTimeInterval(-90), now, "Just now" },
        { now.dateByAddingTimeInterval(-120), now, "2 min ago" },
        { now.dateByAddingTimeInterval(-3 * 3600 - 5), now, "3 h ago" },
        { now.dateByAddingTimeInterval(-3 * 86400), now, "3 d ago" },
        { at("2023-01-01 00:00:00"), now, "2 yr ago" },
        { now, now.dateByAddingTimeInterval(-600), "Just now" },
        { std::nullopt, now, "Just now" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateUtilities::timeDescriptionTextFromDate(c.from, c.to), c.text);

    // Half a year already counts as age 1, while the date in 2005 gives the 20 full years.
    EXPECT_EQ(DateUtilities::ageFromDate(now.dateByAddingTimeInterval(-180 * 86400)), 1);
    EXPECT_EQ(DateUtilities::ageFromDate(at("2005-01-01 00:00:00")), 20);
    // The check measures seconds and not calendar days: 86000 s back is 23:13:20 on the day
    // before, yet it passes. Later moments pass as well, even three days ahead, and the last check
    // fails at one second more than a day.
    EXPECT_TRUE(DateUtilities::timeIntervalIsCurrentDay(now.dateByAddingTimeInterval(-86000)));
    EXPECT_TRUE(DateUtilities::timeIntervalIsCurrentDay(now.dateByAddingTimeInterval(86400 * 3)));
    EXPECT_FALSE(DateUtilities::timeIntervalIsCurrentDay(now.dateByAddingTimeInterval(-86401)));
}

TEST_F(TimeTexts, DayWeekAndMonthLabels)
{
    NSDate now = NSDate::date();
    // Midnight is 23 hours before now but on the same date, so this label goes by the calendar.
    EXPECT_EQ(DateUtilities::dayNameFromDate(at("2025-06-15 00:00:00")), "Today");
    EXPECT_EQ(DateUtilities::dayNameFromDate(now.dateByAddingTimeInterval(-86400)), "Yesterday");
    EXPECT_EQ(DateUtilities::dayNameFromDate(now.dateByAddingTimeInterval(-2 * 86400)), "Day before yesterday");
    // The year is added when it differs from the current one, as the next line shows for 2024.
    EXPECT_EQ(DateUtilities::dayNameFromDate(at("2025-06-01 08:00:00")), "Jun 1");
    EXPECT_EQ(DateUtilities::dayNameFromDate(at("2024-06-01 08:00:00")), "Jun 1, 2024");
    // The first flag asks for digits with slashes and the second for the year, which is left out
    // when false even for a date in another year.
    EXPECT_EQ(DateUtilities::dayNameFromDate(at("2024-06-01 08:00:00"), true, true), "2024/06/01");
    EXPECT_EQ(DateUtilities::dayNameFromDate(at("2024-06-01 08:00:00"), true, false), "06/01");
    EXPECT_EQ(DateUtilities::dayAndHourFromDate(at("2025-06-01 08:00:00"), at("2025-06-01 09:30:00")), "Jun 1 08:00-09:30");
    EXPECT_EQ(DateUtilities::ACChartDayAndHourStrFromDate(at("2024-06-01 08:00:00")), "2024/06/01\n08:00");
    // The last argument picks the form: 1 gives full dotted dates, 0 gives month names with the
    // year on the first date alone, and 2 gives just a dash.
    EXPECT_EQ(DateUtilities::yearAndDayFromDate(at("2025-06-01 08:00:00"), at("2025-06-07 08:00:00"), 1), "2025.06.01-2025.06.07");
    EXPECT_EQ(DateUtilities::yearAndDayFromDate(at("2025-06-01 08:00:00"), at("2025-06-07 08:00:00"), 0), "Jun 1, 2025-Jun 7");
    EXPECT_EQ(DateUtilities::yearAndDayFromDate(at("2025-06-01 08:00:00"), at("2025-06-07 08:00:00"), 2), "-");

    // Weeks run from Monday to Sunday. June 9 is the Monday and now is the Sunday of the same
    // week, so June 2 falls in the week before.
    EXPECT_EQ(DateUtilities::weekStrFromDate(at("2025-06-09 00:00:00"), false, true), "This week");
    EXPECT_EQ(DateUtilities::weekStrFromDate(at("2025-06-02 00:00:00"), false, true), "Last week");
    // May 21 is a Wednesday, so the range reaches back to Monday the 19th and on to Sunday the
    // 25th.
    EXPECT_EQ(DateUtilities::weekStrFromDate(at("2025-05-21 12:00:00"), false, true), "May 19-May 25");
    EXPECT_EQ(DateUtilities::ACChartWeekStrFromDate(at("2025-05-21 12:00:00")), "05/19-05/25");
    // Only Chinese names the current weeks.
    EXPECT_EQ(DateUtilities::weekNameFromDate(at("2025-06-10 00:00:00")), "Jun 9-Jun 15");
    EXPECT_EQ(DateUtilities::weekNameWithYearFromDate(at("2025-06-10 00:00:00")), "Jun 9, 2025-Jun 15");
    EXPECT_EQ(DateUtilities::weekIgnoreYearNameCompareToday(at("2025-06-10 00:00:00")), "06/09-06/15");

    EXPECT_EQ(DateUtilities::monthWithMonthIndex(6), "Jun");
    EXPECT_EQ(DateUtilities::monthDayNameFromDate(at("2025-06-10 00:00:00")), "Jun");
}

TEST_F(ChineseTimeTexts, CurrentWeeksAndMonthsByName)
{
    EXPECT_EQ(DateUtilities::weekNameFromDate(at("2025-06-10 00:00:00")), "本周");
    // An hour before Monday begins. With weeks starting on Sunday this date would belong to the
    // current week.
    EXPECT_EQ(DateUtilities::weekNameFromDate(at("2025-06-08 23:00:00")), "上周");
    EXPECT_EQ(DateUtilities::weekNameFromDate(at("2025-05-21 12:00:00")), "5月19日-5月25日");
    EXPECT_EQ(DateUtilities::weekIgnoreYearNameCompareToday(at("2025-06-03 00:00:00")), "上周");
    EXPECT_EQ(DateUtilities::monthDayNameFromDate(at("2025-06-10 00:00:00")), "本月");
    EXPECT_EQ(DateUtilities::monthDayNameFromDate(at("2025-05-10 00:00:00")), "上月");
    // Two months back there is no name left, so the month is given by its number.
    EXPECT_EQ(DateUtilities::monthDayNameFromDate(at("2025-04-10 00:00:00")), "4月");
    EXPECT_EQ(DateUtilities::monthWithMonthIndex(12), "12月");
    EXPECT_EQ(DateUtilities::dateWithZnMonthDayKeepTwo("2024-02-05 08:00:00"), "02月05日");
    EXPECT_EQ(QVWTimeUtil::strWithWeekDay(1 | 32 | 64), "周一 周末");
    // The two readings of now agree, because the virtual clock does not move between them.
    EXPECT_EQ(QVWTimeUtil::timeWithStartDate(NSDate::date(), NSDate::date().dateByAddingTimeInterval(3630)), "1小时0分钟");

    EXPECT_EQ(QVDateUtilities::weekFormatChineseNameCompareToday("2025-06-12 10:00:00"), "本周");
    EXPECT_EQ(QVDateUtilities::weekFormatChineseNameCompareToday("2025-06-02 10:00:00"), "上周");
    // This function takes a text and pads months to two digits, unlike weekNameFromDate above,
    // which gives 5月 for the same week.
    EXPECT_EQ(QVDateUtilities::weekFormatChineseNameCompareToday("2025-05-21 10:00:00"), "05月19日-05月25日");
    // The week holding December 31 runs into January, so both ends carry their year.
    EXPECT_EQ(QVDateUtilities::weekFormatChineseNameCompareToday("2024-12-31 10:00:00"), "2024年12月30日-2025年01月05日");
}

TEST_F(TimeTexts, DayTexts)
{
    struct Case {
        std::string actual;
        const char* expected;
    };
    // The functions of QVDateUtilities give Chinese here, while those of DateUtilities follow the
    // language and give "Feb 05". Input that does not fit, such as a date without a day, one with
    // slashes, or a month outside 1 to 12, gives an empty text. A date without a time is still
    // accepted by the padded form.
    const Case cases[] = {
        { QVDateUtilities::dateWithZnMonthDay("2024-02-05 08:00:00"), "2月5日" },
        { QVDateUtilities::dateWithZnMonthDayKeepTwo("2024-02-05"), "02月05日" },
        { QVDateUtilities::dateWithLineMonthDay("2024-02-05 08:00:00"), "02/05" },
        { QVDateUtilities::dateWithLineYearMonthDay("2024-02-05 08:00:00"), "2024/02/05" },
        { QVDateUtilities::dateWithZnYearMonthDay("2024-02-05 08:00:00"), "2024年02月05日" },
        { QVDateUtilities::dateWithZnMonthDay("2024-02"), "" },
        { DateUtilities::dateWithLineMonthDay("2024/02/05"), "" },
        { DateUtilities::englishDateWithLineMonthDay("2024-01-05 08:00:00"), "Jan 05" },
        { DateUtilities::dateWithZnMonthDayKeepTwo("2024-02-05 08:00:00"), "Feb 05" },
        { DateUtilities::dateWithZnYearMonthDay("2024-02-05 08:00:00"), "Feb 05, 2024" },
        { DateUtilities::shortMonthStringWithMonth(12), "Dec" },
        { DateUtilities::shortMonthStringWithMonth(13), "" },
        { DateUtilities::shortMonthStringWithMonth(0), "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST_F(TimeTexts, AttributedHoursAndMinutes)
{
    // The two fonts differ in size and weight, so the checks below can tell a number from its
    // unit.
    auto numberFont = UIFont::boldSystemFontOfSize(20);
    auto unitFont = UIFont::systemFontOfSize(12);
    auto make = [&](float minutes, bool hideZeroHour) {
        return DateUtilities::attributedTimeToHourAndMin(minutes, numberFont, UIColor::blackColor(), unitFont, UIColor::grayColor(), hideZeroHour);
    };
    // A zero hour is shown just when the whole time is zero and hiding is off; 30 minutes leaves
    // the hour out even with hiding off.
    EXPECT_EQ(make(0, false)->string(), "0 h 0 min ");
    EXPECT_EQ(make(0, true)->string(), "0 min ");
    EXPECT_EQ(make(30, false)->string(), "30 min ");
    EXPECT_EQ(make(90, true)->string(), "1 h 30 min ");

    auto time = make(90, true);
    EXPECT_TRUE(UIFontIsEqual(time->attributesAtIndex(0).font, numberFont));
    // In "1 h 30 min " index 0 is the digit and index 2 is the "h", with a space between them.
    EXPECT_TRUE(UIFontIsEqual(time->attributesAtIndex(2).font, unitFont));
    EXPECT_TRUE(UIColorIsEqual(time->attributesAtIndex(2).foregroundColor, UIColor::grayColor()));

    // Without a unit style only the numbers are shown.
    auto bare = DateUtilities::attributedTimeToHourAndMin(90, numberFont, UIColor::blackColor(), nullptr, nullptr, true);
    // 90 minutes is 1 and 30, and without units or spaces the two numbers run together.
    EXPECT_EQ(bare->string(), "130");
}
