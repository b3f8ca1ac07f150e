/*
 * Checks regular expressions over UTF-8 text whose match ranges are given in UTF-16 units. It
 * covers groups, replacement, matching of the whole string and the error for a pattern that does
 * not compile.
 */
#include "foundation/NSRegularExpression.h"

#include <gtest/gtest.h>

TEST(NSRegularExpression, MatchesWithGroupsInUTF16Ranges)
{
    auto expression = NSRegularExpression::regularExpressionWithPattern("(qv)(\\d+)?", NSRegularExpressionCaseInsensitive);
    ASSERT_TRUE(expression);
    // The emoji is four bytes but two UTF-16 units, so with the space after it "QV657" starts at
    // 3, and its digits at 3 + 2 = 5.
    std::string text = "\xF0\x9F\x91\x8D QV657 qv and Qv6";
    std::vector<NSTextCheckingResult> matches = expression->matchesInString(text);
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].range(), NSMakeRange(3, 5)) << "the emoji takes two units";
    EXPECT_EQ(matches[0].rangeAtIndex(2), NSMakeRange(5, 3));
    EXPECT_EQ(matches[1].rangeAtIndex(2).location, NSNotFound) << "a group that took no part";
    // The pattern has two groups; asking for a ninth gives the same answer as a group that did not
    // take part.
    EXPECT_EQ(matches[1].rangeAtIndex(9).location, NSNotFound);
    EXPECT_EQ(expression->numberOfMatchesInString("none"), 0u);
    EXPECT_EQ(expression->firstMatchInString("xxqv1")->range(), NSMakeRange(2, 3));
    // "$2" is empty where the group took no part, hence the "[]" for the plain "qv".
    EXPECT_EQ(expression->stringByReplacingMatchesInString(text, "[$2]"), "\xF0\x9F\x91\x8D [657] [] and [6]");
}

TEST(NSRegularExpression, WholeStringMatchesAndBadPatterns)
{
    auto phone = NSRegularExpression::regularExpressionWithPattern("^1[3-9]\\d{9}$");
    // The pattern wants a 1, a digit from 3 to 9 and nine more, 11 in all; the next text has 10.
    EXPECT_TRUE(phone->matchesEntireString("13812345678"));
    EXPECT_FALSE(phone->matchesEntireString("1381234567"));
    auto digits = NSRegularExpression::regularExpressionWithPattern("\\d+");
    EXPECT_FALSE(digits->matchesEntireString("12a")) << "the whole text, not a part";
    auto literal = NSRegularExpression::regularExpressionWithPattern("a.b", NSRegularExpressionIgnoreMetacharacters);
    EXPECT_FALSE(literal->matchesEntireString("axb"));

    std::shared_ptr<NSError> error;
    // A bad pattern gives a null pointer, so callers must test the result before using it.
    EXPECT_EQ(NSRegularExpression::regularExpressionWithPattern("(unclosed", 0, &error), nullptr);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 2048);
}
