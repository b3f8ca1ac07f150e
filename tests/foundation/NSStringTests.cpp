/*
 * Tests the free string functions, which take UTF-8 text but measure and index it in UTF-16 units.
 * A position is therefore neither a byte offset nor a count of visible characters, and the samples
 * mix ASCII, Chinese and emoji to keep the three apart. The tests also fix the behaviour at the
 * edges: positions past the end, empty search texts, bytes that are not UTF-8 and incomplete
 * percent escapes.
 */
#include "foundation/NSString.h"

#include <gtest/gtest.h>

namespace {
const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // man ZWJ woman ZWJ girl
const std::string kThumbsUp = "\xF0\x9F\x91\x8D"; // one code point beyond the BMP
}

TEST(NSString, LengthCountsUTF16Units)
{
    struct Case {
        std::string text;
        std::size_t length;
    };
    // kFamily is three emoji of two units each plus two joiners of one unit: 3 * 2 + 2 = 8.
    const Case cases[] = {
        { "", 0 },
        { "abc", 3 },
        { "闹钟", 2 },
        { kThumbsUp, 2 },
        { "a" + kThumbsUp + "b", 4 },
        { kFamily, 8 },
        { "\xff", 1 }, // a bad byte counts as one replacement character
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf16Length(c.text), c.length) << c.text;
    // The family counts as one visible character although it takes 8 of the 10 units.
    EXPECT_EQ(composedCharacterSequences("a" + kFamily + "闹").size(), 3u);
}

TEST(NSString, IndexingAndRangesUseUTF16Units)
{
    // The units are x at 0, the emoji at 1 and 2, 钟 at 3 and y at 4.
    std::string text = "x" + kThumbsUp + "钟y";
    EXPECT_EQ(characterAtIndex(text, 0), u'x');
    // The emoji is U+1F44D. Less 0x10000 that is 0xF44D, whose upper bits 0x3D go onto 0xD800 and
    // whose lower ten bits 0x4D go onto 0xDC00.
    EXPECT_EQ(characterAtIndex(text, 1), 0xD83D);
    EXPECT_EQ(characterAtIndex(text, 2), 0xDC4D);
    EXPECT_EQ(characterAtIndex(text, 3), u'钟');
    // An index past the end gives 0 instead of failing, and the substring functions below likewise
    // clip their ranges to the text.
    EXPECT_EQ(characterAtIndex(text, 99), 0);
    EXPECT_EQ(substringWithRange(text, { 1, 2 }), kThumbsUp);
    EXPECT_EQ(substringFromIndex(text, 3), "钟y");
    EXPECT_EQ(substringToIndex(text, 3), "x" + kThumbsUp);
    EXPECT_EQ(substringFromIndex(text, 50), "");
    EXPECT_EQ(substringWithRange(text, { 4, 100 }), "y");
    EXPECT_EQ(substringWithRange(text, { 1, 1 }), "\xEF\xBF\xBD") << "half a pair cannot be UTF-8";
    EXPECT_EQ(stringByReplacingCharactersInRange(text, { 1, 2 }, "--"), "x--钟y");
    EXPECT_EQ(rangeOfString(text, "钟"), NSMakeRange(3, 1));
    EXPECT_EQ(rangeOfString(text, "z").location, NSNotFound);
    // An empty search text counts as not found. Replacing and hasPrefix follow the same rule
    // further down.
    EXPECT_EQ(rangeOfString(text, "").location, NSNotFound);
}

TEST(NSString, CaseTrimSplitReplace)
{
    // One letter becomes two here, so the result can be longer than the input.
    EXPECT_EQ(uppercaseString("aa:bb:cc-straße"), "AA:BB:CC-STRASSE");
    EXPECT_EQ(lowercaseString("ÄBC"), "äbc");
    // "@", "[", "`" and "{" are the direct neighbours of A, Z, a and z in ASCII, so a range that
    // is off by one would change them.
    EXPECT_EQ(uppercaseString("c4:0a-zZ@[`{~"), "C4:0A-ZZ@[`{~") << "plain ASCII: only letters change";
    EXPECT_EQ(lowercaseString("C4:0A-Zz@[`{~"), "c4:0a-zz@[`{~");
    EXPECT_EQ(stringByTrimmingWhitespace(" \t\n value \r\n\xE3\x80\x80"), "value") << "ideographic space is whitespace";
    EXPECT_EQ(stringByTrimmingWhitespace("   "), "");
    EXPECT_EQ(stringByTrimmingCharactersInSet("--a-b--", NSCharacterSet::characterSetWithCharactersInString("-")), "a-b");
    // Empty pieces are kept, also after a trailing separator. An empty text therefore gives one
    // empty piece and not an empty list.
    EXPECT_EQ(componentsSeparatedByString("a,,b,", ","), (std::vector<std::string> { "a", "", "b", "" }));
    EXPECT_EQ(componentsSeparatedByString("一；二", "；"), (std::vector<std::string> { "一", "二" }));
    EXPECT_EQ(componentsSeparatedByString("", ","), (std::vector<std::string> { "" }));
    EXPECT_EQ(componentsJoinedByString({ "1", "2", "3" }, ":"), "1:2:3");
    EXPECT_EQ(stringByReplacingOccurrencesOfString("AA-BB-CC", "-", ""), "AABBCC");
    EXPECT_EQ(stringByReplacingOccurrencesOfString("aaa", "", "x"), "aaa");
    EXPECT_TRUE(hasPrefix("QV657-B", "QV657"));
    EXPECT_FALSE(hasPrefix("QV657", ""));
    EXPECT_TRUE(hasSuffix("file.json", ".json"));
    EXPECT_TRUE(containsString("QV683-F", "683"));
}

TEST(NSString, NumericAndCaselessCompare)
{
    struct Case {
        const char* a;
        const char* b;
        unsigned options;
        NSComparisonResult expected;
    };
    using enum NSComparisonResult;
    // With NSNumericSearch, runs of digits compare as numbers: 10 is above 9, and 07 equals 7.
    // Without it "1.10" sorts below "1.9", because the character 1 comes before 9. In the last
    // case a lower-case letter has the higher code.
    const Case cases[] = {
        { "1.10", "1.9", NSNumericSearch, NSOrderedDescending },
        { "1.10", "1.9", 0, NSOrderedAscending },
        { "V2.07", "V2.7", NSNumericSearch, NSOrderedSame },
        { "2.0", "2.0.1", NSNumericSearch, NSOrderedAscending },
        { "abc", "ABC", NSCaseInsensitiveSearch, NSOrderedSame },
        { "abc", "ABC", 0, NSOrderedDescending },
    };
    for (const Case& c : cases)
        EXPECT_EQ(compare(c.a, c.b, c.options), c.expected) << c.a << " vs " << c.b;
}

TEST(NSString, PercentEscaping)
{
    // "&", "=" and "/" may stand in a query and stay as they are, while é is escaped as its two
    // UTF-8 bytes.
    EXPECT_EQ(stringByAddingPercentEncodingWithAllowedCharacters("a b&c=d/é", NSCharacterSet::URLQueryAllowedCharacterSet()),
        "a%20b&c=d/%C3%A9");
    EXPECT_EQ(stringByAddingPercentEncodingWithAllowedCharacters("a?b;c", NSCharacterSet::URLPathAllowedCharacterSet()), "a%3Fb%3Bc");
    // A value placed inside a query needs these three escaped as well, or its "&" and "=" would
    // read as separators.
    NSCharacterSet strict = NSCharacterSet::URLQueryAllowedCharacterSet().removingCharactersInString("&=+");
    EXPECT_EQ(stringByAddingPercentEncodingWithAllowedCharacters("k=v&w+", strict), "k%3Dv%26w%2B");
    EXPECT_EQ(stringByAddingPercentEncodingWithAllowedCharacters("\xff", strict), std::nullopt);

    // "+" stays a plus sign; this is not form decoding, where it would become a space.
    EXPECT_EQ(stringByRemovingPercentEncoding("a%20b%C3%A9+"), "a bé+");
    EXPECT_EQ(stringByRemovingPercentEncoding("%3fx%3D1"), "?x=1");
    // The first four have a missing or non-hex digit. "%FF" is a complete escape, but the byte it
    // gives is not UTF-8.
    for (const char* bad : { "%", "%2", "%zz", "abc%4", "%FF" })
        EXPECT_EQ(stringByRemovingPercentEncoding(bad), std::nullopt) << bad;
}

TEST(NSString, PathHelpers)
{
    EXPECT_EQ(lastPathComponent("/a/b.tar.gz"), "b.tar.gz");
    EXPECT_EQ(lastPathComponent("/a/b/"), "b");
    EXPECT_EQ(lastPathComponent("/"), "/");
    EXPECT_EQ(pathExtension("/a/b.tar.gz"), "gz");
    // A leading dot marks a hidden file and does not start an extension.
    EXPECT_EQ(pathExtension("/a/.hidden"), "");
    EXPECT_EQ(stringByDeletingPathExtension("/a/b.json"), "/a/b");
    EXPECT_EQ(stringByDeletingLastPathComponent("/a/b"), "/a");
    EXPECT_EQ(stringByDeletingLastPathComponent("/a"), "/");
    EXPECT_EQ(stringByDeletingLastPathComponent("a"), "");
    // The parts are joined by exactly one slash, even when both bring their own.
    EXPECT_EQ(stringByAppendingPathComponent("/a/", "/b"), "/a/b");
    EXPECT_EQ(stringByAppendingPathComponent("", "b"), "b");
}
