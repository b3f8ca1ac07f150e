/*
 * Tests time zones and locales, including the process-wide settings behind them. Both tests change
 * such state, the default zone in one and the current locale and language list in the other, and
 * do not put it back. Code that runs later in the same process sees the changed values.
 */
#include "foundation/NSLocale.h"
#include "foundation/NSTimeZone.h"
#include "foundation/NSUserDefaults.h"

#include <gtest/gtest.h>

TEST(NSTimeZone, NamesOffsetsAndTheProcessDefault)
{
    auto newYork = NSTimeZone::timeZoneWithName("America/New_York");
    ASSERT_TRUE(newYork);
    EXPECT_EQ(newYork->name(), "America/New_York");
    // The two instants fall in summer and in winter, so the offset must be worked out for the date
    // passed in and not for the present.
    EXPECT_EQ(newYork->secondsFromGMTForDate(NSDate::dateWithTimeIntervalSince1970(1'750'000'000)), -4 * 3600) << "summer time";
    EXPECT_EQ(newYork->secondsFromGMTForDate(NSDate::dateWithTimeIntervalSince1970(1'735'689'600)), -5 * 3600);
    EXPECT_EQ(NSTimeZone::timeZoneWithName("Mars/Olympus"), std::nullopt);

    // 5 * 3600 + 1800 = 19800 seconds, or 5 hours 30 minutes, which the name gives as four digits
    // after the sign.
    NSTimeZone fixed = NSTimeZone::timeZoneForSecondsFromGMT(5 * 3600 + 1800);
    EXPECT_EQ(fixed.name(), "GMT+0530");
    EXPECT_EQ(fixed.secondsFromGMT(), 19800);
    EXPECT_EQ(NSTimeZone::timeZoneForSecondsFromGMT(-3600).name(), "GMT-0100");

    NSTimeZone::setDefaultTimeZone(*newYork);
    // Setting the default changes what the system and local zones report too.
    EXPECT_EQ(NSTimeZone::systemTimeZone().name(), "America/New_York");
    EXPECT_EQ(NSTimeZone::localTimeZone(), *newYork);
}

TEST(NSLocale, PreferredLanguagesAndAppleLanguages)
{
    NSLocale::setCurrentLocale(NSLocale::localeWithLocaleIdentifier("zh_CN"));
    // The script is filled in for Chinese though the identifier has none, while "en_US" below only
    // changes its separator.
    EXPECT_EQ(NSLocale::preferredLanguages(), (std::vector<std::string> { "zh-Hans-CN" }));
    NSLocale::setCurrentLocale(NSLocale::localeWithLocaleIdentifier("en_US"));
    EXPECT_EQ(NSLocale::preferredLanguages(), (std::vector<std::string> { "en-US" }));
    EXPECT_EQ(NSLocale::currentLocale().languageCode(), "en");
    EXPECT_EQ(NSLocale::localeWithLocaleIdentifier("zh_Hant_TW").scriptCode(), "Hant");

    NSLocale::setPreferredLanguages({ "ko-KR", "en-US" });
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().objectForKey("AppleLanguages"), Value::array({ "ko-KR", "en-US" }));
    // From here a stored value hides the list set through NSLocale.
    NSUserDefaults::standardUserDefaults().setObject(Value::array({ "uk" }), "AppleLanguages");
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().objectForKey("AppleLanguages"), Value::array({ "uk" })) << "the app's own list wins";
}
