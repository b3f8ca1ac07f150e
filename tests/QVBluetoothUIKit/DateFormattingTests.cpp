/*
 * Checks the conversion between dates and texts, the validity rules for timestamps and date texts,
 * and the hex form of bytes. Tests that depend on local time run in two zones with a fixed clock,
 * mostly by turning a text into a date and back. The remaining tests run once and set a default
 * zone themselves where they need one.
 */
#include "QVBluetoothUIKitFoundation/DateUtil/NSDate+QVDateUtil.h"
#include "QVBluetoothUIKitFoundation/DateUtil/NSDate+QVFoundationAdditions.h"
#include "QVBluetoothUIKitFoundation/DateUtil/QVDateUtilities.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class DateFormatting : public testing::TestWithParam<const char*> {
protected:
    // The zone is process-wide, so it is set afresh before each test body instead of relying on
    // what an earlier test left behind.
    void SetUp() override { NSTimeZone::setDefaultTimeZone(*NSTimeZone::timeZoneWithName(GetParam())); }

    VirtualClock m_clock;
};

std::string canonical(const NSDate& date)
{
    return qv_nsdateStringWithFormat(date, std::string(kQVCanonicalDateFormat));
}

}

// Text beyond the length of the pattern is cut off before parsing, which drops the milliseconds
// here. Text shorter than the pattern is refused, even if just one digit is missing, as in
// "7:08:09".
TEST_P(DateFormatting, ParsingCutsTheTextToThePattern)
{
    std::optional<NSDate> parsed = qv_dateWithStringWithFormat("2020-05-06 07:08:09.123", std::string(kQVCanonicalDateFormat));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(canonical(*parsed), "2020-05-06 07:08:09");
    EXPECT_EQ(QVDateUtilities::stringWithDate(*parsed), "2020-05-06 07:08:09");

    EXPECT_EQ(qv_dateWithStringWithFormat("2020-05-06", std::string(kQVCanonicalDateFormat)), std::nullopt);
    EXPECT_EQ(qv_dateWithStringWithFormat("2020-05-06 7:08:09", std::string(kQVCanonicalDateFormat)), std::nullopt);

    // Without a pattern, both directions fall back to the compact form of 14 digits.
    std::optional<NSDate> compact = qv_dateWithStringWithFormat("20200506070809", std::nullopt);
    ASSERT_TRUE(compact);
    EXPECT_EQ(*compact, *parsed);
    EXPECT_EQ(qv_nsdateStringWithFormat(*compact, std::nullopt), "20200506070809");
}

TEST_P(DateFormatting, LocalTextsFollowTheZone)
{
    // 2025-06-15 15:06:40 UTC.
    NSDate instant = NSDate::date();
    // In June Shanghai is 8 hours ahead of UTC and New York 4 behind, so 15:06:40 becomes 23:06:40
    // or 11:06:40 on the same day.
    std::string expected = std::string(GetParam()) == "Asia/Shanghai" ? "2025-06-15 23:06:40" : "2025-06-15 11:06:40";
    EXPECT_EQ(QVDateUtilities::dateWithUTC(static_cast<long long>(instant.timeIntervalSince1970())), expected);
    EXPECT_EQ(qv_stringWithFormat(instant, kQVCanonicalDateFormat), expected);
    EXPECT_EQ(QVDateUtilities::hourAndMinuteWithDate(instant), expected.substr(11, 5));
    EXPECT_EQ(QVDateUtilities::longUTCWithDate(expected), 1'750'000'000);
    // Dropping the last digit leaves 18 characters, which is not a full text; failure is reported
    // as 0.
    EXPECT_EQ(QVDateUtilities::longUTCWithDate(expected.substr(0, 18)), 0);
    EXPECT_EQ(qv_dateWithStringFormat(expected, kQVCanonicalDateFormat), instant);
    // This parser does not cut: one extra character makes it fail, unlike
    // qv_dateWithStringWithFormat with its nearly identical name.
    EXPECT_EQ(qv_dateWithStringFormat(expected + "Z", kQVCanonicalDateFormat), std::nullopt);
}

TEST_P(DateFormatting, SameMonthComparesYearAndMonth)
{
    auto day = [](const char* text) { return *qv_dateWithStringWithFormat(text, std::string(kQVCanonicalDateFormat)); };
    EXPECT_TRUE(qv_sameMonthWithDate(day("2019-12-31 23:59:59"), day("2019-12-01 00:00:00")));
    // The same month and day a year apart must not match, so the year has to be compared as well.
    EXPECT_FALSE(qv_sameMonthWithDate(day("2019-12-31 12:00:00"), day("2020-12-31 12:00:00")));
    EXPECT_TRUE(qv_isSameDay(day("2019-12-31 00:00:00"), day("2019-12-31 23:59:59")));
    EXPECT_FALSE(qv_isSameDay(day("2019-12-31 23:59:59"), day("2020-01-01 00:00:00")));
    EXPECT_TRUE(qv_isLaterDayThanDate(day("2020-01-01 00:00:00"), day("2019-12-31 23:59:59")));
    // Later and earlier go by calendar day; a later time on the same day does not count.
    EXPECT_FALSE(qv_isLaterDayThanDate(day("2019-12-31 23:59:59"), day("2019-12-31 00:00:00")));
    EXPECT_TRUE(qv_isEarlierDayThanDate(day("2019-12-31 23:59:59"), day("2020-01-01 00:00:00")));
}

INSTANTIATE_TEST_SUITE_P(TwoZones, DateFormatting, testing::Values("Asia/Shanghai", "America/New_York"),
    [](const testing::TestParamInfo<const char*>& info) { return info.index == 0 ? std::string("Shanghai") : std::string("NewYork"); });

TEST(DateValidity, WindowBoundsAreInclusive)
{
    VirtualClock clock;
    auto now = static_cast<long long>(clock.now());
    struct Case {
        long long utc;
        bool valid;
    };
    // The accepted range runs from 1356969601 up to one hour after now, with both of those values
    // included.
    const Case cases[] = {
        { 1356969600, false },
        { 1356969601, true },
        { now, true },
        { now + 3600, true },
        { now + 3601, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVDateUtilities::isUTCValid(c.utc), c.valid) << c.utc;
}

TEST(DateValidity, TextFormatAndParse)
{
    VirtualClock clock;
    // The zone matters for the last two checks: eight hours ahead of UTC, "2013-01-01 00:00:00" is
    // 1356969600, the highest value the lower bound refuses.
    NSTimeZone::setDefaultTimeZone(*NSTimeZone::timeZoneWithName("Asia/Shanghai"));
    // The format check looks only at the shape, digits and separators over the whole text, so
    // impossible values pass. isDateValid also needs a real date inside the accepted range.
    EXPECT_TRUE(QVDateUtilities::validDateTimeFormat("2020-13-45 99:99:99"));
    EXPECT_FALSE(QVDateUtilities::validDateTimeFormat("2020-5-6 7:08:09"));
    EXPECT_FALSE(QVDateUtilities::validDateTimeFormat("2020-05-06 07:08:09 "));
    EXPECT_FALSE(QVDateUtilities::isDateValid("2020-13-45 99:99:99"));
    EXPECT_TRUE(QVDateUtilities::isDateValid("2020-05-06 07:08:09"));
    EXPECT_FALSE(QVDateUtilities::isDateValid("2013-01-01 00:00:00"));
    EXPECT_TRUE(QVDateUtilities::isDateValid("2013-01-01 00:00:01"));
}

// Two threads format the same instant with different patterns at once. If they shared one
// formatter, a pattern set by one thread could show up in the other's text.
TEST(DateFormatting, EachThreadKeepsItsOwnPattern)
{
    NSDate instant = NSDate::dateWithTimeIntervalSince1970(1'750'000'000);
    // Set before the threads start, so both merely read it.
    NSTimeZone::setDefaultTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(0));
    auto run = [&instant](const std::string& pattern, const std::string& expected, bool& ok) {
        ok = true;
        for (int i = 0; i < 500; ++i)
            ok = ok && qv_stringWithFormat(instant, pattern) == expected;
    };
    bool dayOk = false;
    bool timeOk = false;
    // std::thread copies its arguments, so std::ref is needed for the result to reach the flag.
    // Each thread has its own flag, read only after the joins.
    std::thread days(run, "yyyy-MM-dd", "2025-06-15", std::ref(dayOk));
    std::thread times(run, "HH:mm:ss", "15:06:40", std::ref(timeOk));
    days.join();
    times.join();
    EXPECT_TRUE(dayOk);
    EXPECT_TRUE(timeOk);
}

TEST(DateFormatting, HexFormOfBytes)
{
    std::optional<Data> bytes = QVDateUtilities::dataWithString("ff01");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->vector(), (std::vector<std::uint8_t> { 255, 1 }));
    EXPECT_EQ(QVDateUtilities::stringWithData(*bytes), "ff01");
    // Two digits make one byte, so three digits cannot be converted.
    EXPECT_EQ(QVDateUtilities::dataWithString("FF0"), std::nullopt);
    EXPECT_EQ(QVDateUtilities::dataWithString("zz01"), std::nullopt);
    // Empty input is not symmetric: an empty text gives empty bytes, but empty bytes give no text.
    EXPECT_EQ(QVDateUtilities::dataWithString(""), Data());
    EXPECT_EQ(QVDateUtilities::stringWithData(Data()), std::nullopt);
}
