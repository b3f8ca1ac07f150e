/*
 * Formats one fixed instant under several zones, patterns and locales, and parses text back into
 * instants. A formatter combines a locale, a calendar, a zone and a pattern; what is not set on it
 * comes from process-wide defaults. Parsing yields nullopt when the text does not fit the pattern
 * exactly.
 */
#include "foundation/NSDateFormatter.h"

#include <gtest/gtest.h>

namespace {
// 2025-06-15 15:06:40 UTC
const NSDate kInstant = NSDate::dateWithTimeIntervalSince1970(1'750'000'000);
}

TEST(NSDateFormatter, SamePatternInTwoTimeZones)
{
    struct Case {
        const char* zone;
        const char* pattern;
        const char* expected;
    };
    // At 15:06:40 UTC it is 23:06 in Shanghai and 11:06 in New York on summer time. Kiritimati is
    // 14 hours ahead of UTC, so its date is already the 16th.
    const Case cases[] = {
        { "Asia/Shanghai", "yyyy-MM-dd HH:mm:ss", "2025-06-15 23:06:40" },
        { "America/New_York", "yyyy-MM-dd HH:mm:ss", "2025-06-15 11:06:40" },
        { "Asia/Shanghai", "yyyy-MM-dd", "2025-06-15" },
        { "Pacific/Kiritimati", "yyyy-MM-dd", "2025-06-16" },
        { "America/New_York", "EEE, d MMM yyyy h:mm a zzz", "Sun, 15 Jun 2025 11:06 AM EDT" },
        { "GMT", "HH:mm:ss.SSS", "15:06:40.000" },
    };
    // One formatter serves all the cases, so a change of zone or pattern has to take effect on the
    // next call and leave nothing behind from the previous one.
    NSDateFormatter formatter;
    formatter.setLocale(NSLocale::localeWithLocaleIdentifier("en_US"));
    formatter.setCalendar(*NSCalendar::calendarWithIdentifier(NSCalendarIdentifierGregorian));
    for (const Case& c : cases) {
        formatter.setTimeZone(*NSTimeZone::timeZoneWithName(c.zone));
        formatter.setDateFormat(c.pattern);
        EXPECT_EQ(formatter.stringFromDate(kInstant), c.expected) << c.zone << " " << c.pattern;
    }

    // The same wall-clock text is a different instant in each zone.
    formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
    formatter.setTimeZone(*NSTimeZone::timeZoneWithName("Asia/Shanghai"));
    std::optional<NSDate> shanghai = formatter.dateFromString("2025-06-15 23:06:40");
    formatter.setTimeZone(*NSTimeZone::timeZoneWithName("America/New_York"));
    std::optional<NSDate> newYork = formatter.dateFromString("2025-06-15 23:06:40");
    ASSERT_TRUE(shanghai && newYork);
    EXPECT_EQ(*shanghai, kInstant);
    // Shanghai is at UTC+8 and New York at UTC-4 in June, so the same clock reading comes 12 hours
    // later in New York.
    EXPECT_DOUBLE_EQ(newYork->timeIntervalSinceDate(*shanghai), 12 * 3600);
}

TEST(NSDateFormatter, ParsingIsStrict)
{
    NSDateFormatter formatter;
    formatter.setTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(0));
    formatter.setDateFormat("yyyy-MM-dd");
    EXPECT_EQ(formatter.dateFromString("2024-02-29"), NSDate::dateWithTimeIntervalSince1970(1709164800));
    // Impossible dates are refused here and not carried over into the next month, as the calendar
    // does with out-of-range fields. Text left over after the pattern, such as the 10:00, also
    // fails.
    for (const char* bad : { "", "2024-02-30", "2024-13-01", "2024-01-02 10:00", "yesterday", "2024/01/02" })
        EXPECT_EQ(formatter.dateFromString(bad), std::nullopt) << bad;
}

TEST(NSDateFormatter, DefaultsComeFromTheProcessTimeZoneAndLocale)
{
    // Both defaults are set before the formatter is created, which then picks them up without
    // being given a zone or locale.
    NSTimeZone::setDefaultTimeZone(*NSTimeZone::timeZoneWithName("Asia/Tokyo"));
    NSLocale::setCurrentLocale(NSLocale::localeWithLocaleIdentifier("en_US"));
    NSDateFormatter formatter;
    formatter.setDateFormat("HH:mm MMM");
    EXPECT_EQ(formatter.timeZone().name(), "Asia/Tokyo");
    // Tokyo is nine hours ahead of UTC, so 15:06 becomes 00:06 on the following day.
    EXPECT_EQ(formatter.stringFromDate(kInstant), "00:06 Jun");
    NSDateFormatter chinese;
    chinese.setLocale(NSLocale::localeWithLocaleIdentifier("zh_CN"));
    chinese.setDateFormat("M月d日 EEEE");
    // This formatter has its own locale but still takes the Tokyo zone from the default, hence
    // Monday the 16th and not Sunday the 15th.
    EXPECT_EQ(chinese.stringFromDate(kInstant), "6月16日 星期一");
}
