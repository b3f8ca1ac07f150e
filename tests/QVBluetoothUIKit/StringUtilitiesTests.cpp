/*
 * Pins down the text helpers with tables of inputs and exact expected strings: digests, number and
 * time formatting, composed characters, encodings, URL escaping, pinyin and text measuring. Most
 * helpers are free functions whose result depends on their arguments alone. The exceptions read
 * shared state: the minute texts use the configured language, and the clock texts use the default
 * time zone and the run loop's clock, so those tests set that state before calling. Missing or
 * malformed input is checked next to normal input, because some helpers answer it with an empty
 * optional and others with zero or unchanged text.
 */
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIUIConfig.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSString+PingYin.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSString+QVFoundationAdditions.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSString+QVUtility.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSString+QVWAddition.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSString+removeZero.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSURL+QVAddition.h"
#include "foundation/NSTimeZone.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <regex>

using namespace std::string_literals;

TEST(StringUtilities, DigestsOfUTF8Bytes)
{
    struct Case {
        std::string text;
        const char* md5;
        const char* sha1;
    };
    const Case cases[] = {
        { "中文", "a7bac2239fcdcb3a067903d8077c4a07", "7be2d2d20c106eee0836c9bc2b939890a78e8fb3" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qv_MD5(c.text), c.md5) << c.text;
        EXPECT_EQ(qv_md5(c.text), c.md5) << c.text;
        EXPECT_EQ(qv_SHA1(c.text), c.sha1) << c.text;
    }
    // MD5 reads a C string: it stops at a zero byte.
    EXPECT_EQ(qv_MD5("ab\0c"s), "187ef4436122d1cc2f40dc2b92f0eba0");
    // regex_match has to match the whole text, so the identifier is exactly 32 lowercase hex
    // digits without hyphens.
    EXPECT_TRUE(std::regex_match(qv_UUIDString(), std::regex("[0-9a-f]{32}")));
    EXPECT_NE(qv_uuid(), qv_uuid());
}

TEST(StringUtilities, NumberTexts)
{
    // The actual texts are computed while the table is being built; the loop below only compares
    // them.
    struct Case {
        std::string actual;
        const char* expected;
    };
    // qv_floatValueWithFloat rounds to one decimal unless told otherwise, with halves going away
    // from zero: 2.25 gives 2.3 and -2.25 gives -2.3. A digit count of 0 does not round to a whole
    // number, so 2.34 stays. macUpsizedown reverses pairs of characters counted from the end, so
    // the odd leading A of "ABBCC" is dropped and "CCBB" remains.
    const Case cases[] = {
        { qv_formatFloat(2.0), "2" },
        { qv_formatFloat(2.5), "2.5" },
        { qv_formatFloat(2.25), "2.25" },
        { qv_formatFloat(2.3), "2.3" },
        { qv_formatFloat(-0.5), "-0.5" },
        { qv_floatValueWithFloat(2.25), "2.3" },
        { qv_floatValueWithFloat(-2.25), "-2.3" },
        { qv_floatValueWithFloat(2.04), "2" },
        { qv_floatValueWithFloat(2.125, 2), "2.13" },
        { qv_floatValueWithFloat(2.34, 0), "2.34" },
        { removeZero("12.50"), "12.5" },
        { removeZero("12.00"), "12" },
        { removeZero("100"), "100" },
        { removeZero("5."), "5." },
        { qvw_stringByRemoveZero("0.0"), "0" },
        { macUpsizedown("AABBCCDDEEFF"), "FFEEDDCCBBAA" },
        { macUpsizedown("ABBCC"), "CCBB" },
        { macUpsizedown(""), "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(StringUtilities, ComposedCharacters)
{
    // The emoji is a hand plus a skin tone and the flag is two regional letters: two code points
    // each, but one visible character. The counts below are of visible characters, so the emoji
    // plus "abc" makes 4.
    const std::string emoji = "👍🏽";
    const std::string flag = "🇨🇳";
    EXPECT_EQ(qvw_ComposedCharacterLength(emoji + "abc"), 4u);
    EXPECT_EQ(qvw_ComposedCharacterLength(flag + "e\u0301"), 2u);
    EXPECT_EQ(qvw_limitComposedCharacterToLength(emoji + "abc", 2), emoji + "a");
    // A limit of 0 means no limit: the text comes back whole, not empty.
    EXPECT_EQ(qvw_limitComposedCharacterToLength(emoji + "abc", 0), emoji + "abc");
    EXPECT_EQ(qvw_limitComposedCharacterToLength("ab", 5), "ab");
    // Exceeding is strict: two flags exceed a limit of 1 but not a limit of 2.
    EXPECT_TRUE(qvw_isComposedCharacterExceedLength(flag + flag, 1));
    EXPECT_FALSE(qvw_isComposedCharacterExceedLength(flag + flag, 2));

    // A space follows each full group of four, so eight characters end with a trailing space,
    // while the unfinished group in "ABCD E" gets none. A missing serial stays missing instead of
    // becoming an empty text.
    EXPECT_EQ(qvw_stringByDeviceSN(std::string("ABCDEFGH")), "ABCD EFGH ");
    EXPECT_EQ(qvw_stringByDeviceSN(std::string("ABCDE")), "ABCD E");
    EXPECT_EQ(qvw_stringByDeviceSN(std::string("")), "");
    EXPECT_EQ(qvw_stringByDeviceSN(std::nullopt), std::nullopt);
}

TEST(StringUtilities, EmptyTextsAndDateParts)
{
    EXPECT_TRUE(isEmptyString(""));
    EXPECT_TRUE(isEmptyString("   "));
    // Spaces count as empty but tabs do not.
    EXPECT_FALSE(isEmptyString("\t\t"));
    EXPECT_FALSE(isEmptyString(" a "));
    EXPECT_EQ(yearMonthDay("2020-05-06 07:08:09"), "2020-05-06");
    EXPECT_EQ(hourMin("2020-05-06 07:08:09"), "07:08");
    // The parts are cut out by position: the date needs 10 characters and the hour and minute need
    // 16. These inputs, 9 and 15 long, are one short and give no value.
    EXPECT_EQ(yearMonthDay("2020-05-0"), std::nullopt);
    EXPECT_EQ(hourMin("2020-05-06 07:0"), std::nullopt);
}

TEST(StringUtilities, ByteLengthsInEncodings)
{
    struct Case {
        std::string text;
        NSStringEncoding encoding;
        std::size_t length;
    };
    // Counting stops at a zero byte, so "a\0bc" has length 1. In GB18030 the Chinese character
    // takes two bytes and the letter one, making 3. A result of 0 also stands for failure: text
    // the encoding cannot hold, malformed UTF-8, or an unknown encoding number.
    const Case cases[] = {
        { "abc", NSUTF8StringEncoding, 3 },
        { "中", NSUTF8StringEncoding, 3 },
        { "a\0bc"s, NSUTF8StringEncoding, 1 },
        { "abc", NSASCIIStringEncoding, 3 },
        { "中", NSASCIIStringEncoding, 0 },
        { "é", NSISOLatin1StringEncoding, 1 },
        { "中", NSISOLatin1StringEncoding, 0 },
        { "中a", kQVGB18030StringEncoding, 3 },
        { "\xff", NSUTF8StringEncoding, 0 },
        { "abc", 12345, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(byteLengthWithEncoding(c.text, c.encoding), c.length) << c.text << " " << c.encoding;
}

TEST(StringUtilities, MinuteTexts)
{
    // The units come from the configured language, so it is fixed before the table below calls the
    // helpers.
    QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("en");
    struct Case {
        std::string actual;
        const char* expected;
    };
    // hourTimeWithValue rounds up to the next tenth: 61 / 60 is about 1.017 and becomes 1.1, and
    // 119 / 60 becomes 2.0. An exact 120 skips the decimal and gives "2h". timeWithIntValue splits
    // instead: 125 = 2 * 60 + 5.
    const Case cases[] = {
        { timeWithIntValue(30), "30min" },
        { timeWithIntValue(120), "2h" },
        { timeWithIntValue(125), "2h5min" },
        { hourTimeWithValue(30), "30min" },
        { hourTimeWithValue(120), "2h" },
        { hourTimeWithValue(61), "1.1h" },
        { hourTimeWithValue(90), "1.5h" },
        { hourTimeWithValue(119), "2.0h" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(StringUtilities, Escaping)
{
    // This encoder is meant for a single component, so it escapes separators such as / ? = as
    // well, and ~ too. qv_encodeURL further down leaves & and = alone so that a query keeps its
    // structure.
    EXPECT_EQ(qvw_urlEncodeString("a b/c?d=中~"), "a%20b%2Fc%3Fd%3D%E4%B8%AD%7E");
    EXPECT_EQ(qvw_urlEncodeString("A-z_0.9"), "A-z_0.9");
    EXPECT_EQ(qvw_urlEncodeString(""), "");
    ASSERT_TRUE(qvw_url("a b"));
    EXPECT_EQ(qvw_url("a b")->absoluteString(), "a%20b");
    EXPECT_EQ(qv_encodeURL("a b&c=中"), "a%20b&c=%E4%B8%AD");
    EXPECT_EQ(qv_decodeURL("%E4%B8%AD"), "中");
    // A percent sign without two hex digits after it makes decoding fail as a whole, giving no
    // value.
    EXPECT_EQ(qv_decodeURL("%zz"), std::nullopt);

    std::optional<NSURL> url = qv_URLWithString(std::string("https://a.com/路径/x.png?q=中文&n=1"));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "https://a.com/%E8%B7%AF%E5%BE%84/x.png?q=%E4%B8%AD%E6%96%87&n=1");
    EXPECT_EQ(qv_URLWithString(std::string("https://a.com/plain?x=1"))->absoluteString(), "https://a.com/plain?x=1");
    EXPECT_EQ(qv_URLWithString(std::nullopt), std::nullopt);
}

TEST(StringUtilities, ImageCropQuery)
{
    // The arguments are height, width and quality, but the output names the width first: 100, 200
    // becomes w/200/h/100. A query already on the address is replaced, and quality defaults to
    // 100.
    EXPECT_EQ(qv_string("https://img.example.com/p.png?x=1&y=2", 100, 200, 80), "https://img.example.com/p.png?imageView2/1/w/200/h/100/q/80");
    EXPECT_EQ(qv_string("https://img.example.com/p.png", 100, 200), "https://img.example.com/p.png?imageView2/1/w/200/h/100/q/100");
    EXPECT_EQ(qv_string("", 100, 200), "");
    std::optional<NSURL> url = qv_urlByAppendingImageCropingParameterWithHeight(*NSURL::URLWithString("https://a.com/p.png?old"), 10, 20);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "https://a.com/p.png?imageView2/1/w/20/h/10/q/100");
}

TEST(StringUtilities, Pinyin)
{
    // The text has to be Chinese throughout and not empty. transformPingyin leaves other text
    // alone, so the space in "张 三" is enough to bring it back unchanged.
    EXPECT_TRUE(isChinese("中文"));
    EXPECT_FALSE(isChinese("中a"));
    EXPECT_FALSE(isChinese(""));
    EXPECT_EQ(transformPingyin("张三"), "Zhangsan");
    EXPECT_EQ(transformPingyin("Tom"), "Tom");
    EXPECT_EQ(transformPingyin("张 三"), "张 三");
    // This variant also removes the full-width brackets and still converts what was inside them.
    EXPECT_EQ(transformPingyinNoBracket("李四（小）"), "Lisixiao");
    EXPECT_EQ(hd_firstCharUpper("abc"), "Abc");
    EXPECT_EQ(hd_firstCharUpper(""), "");
}

TEST(StringUtilities, ClockTexts)
{
    VirtualClock clock;
    // Hours are taken in the default time zone, so it is pinned to GMT to keep the results
    // independent of the machine.
    NSTimeZone::setDefaultTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(0));
    EXPECT_EQ(timestamp(), "1750000000000");
    // The milliseconds are dropped, not rounded: 999 of them print as .000.
    EXPECT_EQ(dateStringFromTimestamp(1'750'000'000'999, "yyyy-MM-dd HH:mm:ss.SSS"), "2025-06-15 15:06:40.000");
    NSDate nine = getCustomDateWithHour(9);
    // The virtual time is 15:06:40, so nine o'clock on the same day lies 6 h 6 min 40 s earlier.
    EXPECT_DOUBLE_EQ(nine.timeIntervalSince1970(), 1'750'000'000 - (6 * 3600 + 6 * 60 + 40));

    struct Case {
        double secondsFromNine;
        const char* greeting;
    };
    // The rows fall on the boundaries: 0:00 and 8:59:59 share the first greeting, and the others
    // start at 9:00, 11:00, 13:00 and 18:00.
    const Case cases[] = {
        { -9 * 3600, "早上好" },
        { -1, "早上好" },
        { 0, "上午好" },
        { 2 * 3600, "中午好" },
        { 4 * 3600, "下午好" },
        { 9 * 3600, "晚上好" },
    };
    for (const Case& c : cases) {
        RunLoop::main().useVirtualClock(nine.timeIntervalSince1970() + c.secondsFromNine);
        EXPECT_EQ(getTheTimeBucket(), c.greeting) << c.secondsFromNine;
    }

    // The value is random, so fifty draws are tested against its range. std::stoi throws on text
    // that is not a number, which also fails the test.
    for (int i = 0; i < 50; ++i) {
        int value = std::stoi(randomString());
        EXPECT_GE(value, 100);
        EXPECT_LE(value, 999);
    }
}

TEST(StringUtilities, TextExtents)
{
    auto font = UIFont::systemFontOfSize(15);
    // The last argument bounds the other dimension: a height for widthOfString, a width for
    // heightOfString. A width of 40 forces more lines than 400 does, so the text gets taller.
    EXPECT_GT(widthOfString(std::string("a longer line of text"), font, 40), widthOfString(std::string("short"), font, 40));
    EXPECT_GT(widthOfString(std::string("short"), font, 40), 0);
    EXPECT_GT(heightOfString(std::string("a longer line of text that wraps"), font, 40), heightOfString(std::string("a longer line of text that wraps"), font, 400));
    // A missing text or a null font measures 0.
    EXPECT_EQ(widthOfString(std::nullopt, font, 20), 0);
    EXPECT_EQ(heightOfString(std::string("x"), nullptr, 20), 0);
}
