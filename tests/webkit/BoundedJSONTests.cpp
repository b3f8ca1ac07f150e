/*
 * Runs tables of texts through BoundedJSON's functions and compares each result with the expected
 * one. parse turns a whole text into a value under a byte and a depth limit and gives a reason
 * when it refuses. arrayElements and stringMember pick parts out of a text that need not be valid
 * JSON throughout, and excerpt shortens a text for display.
 */
#include "webkit/BoundedJSON.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Wraps inside in depth pairs of brackets: nested(2, "1") is [[1]].
std::string nested(std::size_t depth, const std::string& inside = "")
{
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

TEST(BoundedJSON, TextIsMeasuredBeforeItIsParsed)
{
    const BoundedJSON::Limits limits { 64, 4 };
    struct Case {
        std::string text;
        bool read;
        const char* why;
    };
    const Case cases[] = {
        { "{\"a\": [1, {\"b\": null}]}", true, "" },
        { nested(4), true, "" },
        { nested(5), false, "nested deeper than 4 levels" },
        // Brackets inside strings are text.
        { "[\"[[[[[[\", \"]]]]\\\"[[[[[\"]", true, "" },
        { "\"" + std::string(70, 'x') + "\"", false, "longer than 64 bytes" },
        { "[1, 2", false, "not JSON" },
        { "\"\\ud83d\"", false, "not JSON" },
        { "\"\\ud83d\\ude42\"", true, "" },
        // Deep text is refused long before it could be parsed.
        { nested(100000), false, "nested deeper than 4 levels" },
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a refusal's reason cannot carry over into a later case that
        // expects none.
        std::string why;
        // nested(100000) is 200000 bytes long. Its byte limit is raised to its own size, so that
        // depth alone can be the reason for refusing it.
        BoundedJSON::Limits bound = c.text.size() > 1000 ? BoundedJSON::Limits { c.text.size(), 4 } : limits;
        auto value = BoundedJSON::parse(c.text, bound, &why);
        EXPECT_EQ(value.has_value(), c.read) << c.text.substr(0, 40);
        EXPECT_EQ(why, c.why) << c.text.substr(0, 40);
    }
}

TEST(BoundedJSON, AnArraySplitsIntoItsElementTextsWithoutReadingThem)
{
    using Elements = std::vector<std::string_view>;
    struct Case {
        std::string text;
        // No value means the text is not one whole array; an array without elements gives an empty
        // list instead.
        std::optional<Elements> elements;
    };
    const Case cases[] = {
        { "[]", Elements {} },
        { " [ ] ", Elements {} },
        { "[1]", Elements { "1" } },
        { "[ {\"a\": [1, 2]} , \"x,]\" ,null]", Elements { "{\"a\": [1, 2]}", "\"x,]\"", "null" } },
        { "[\"\\\"],\", 2]", Elements { "\"\\\"],\"", "2" } },
        // Elements that are no JSON are still elements: each is refused on its own.
        { "[1,,2,]", Elements { "1", "", "2", "" } },
        { "[1 2]", Elements { "1 2" } },
        { "{\"a\": 1}", std::nullopt },
        { "[1]]", std::nullopt },
        { "[[1]", std::nullopt },
        { "[\"open]", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoundedJSON::arrayElements(c.text), c.elements) << c.text;
}

TEST(BoundedJSON, AStringMemberIsReadWithoutTheRestOfTheObject)
{
    struct Case {
        std::string text;
        // No value is expected both when the object lacks the member and when the member is not a
        // complete string, as with 7.
        std::optional<std::string> id;
    };
    const Case cases[] = {
        { R"({"callbackId":"cb_1","data":1})", "cb_1" },
        { R"( { "data" : {"callbackId": "inner"} , "callbackId" : "cb_2" } )", "cb_2" },
        // The rest may be nested too deep, be too long or be no JSON at all.
        { "{\"data\":" + nested(100000) + ",\"callbackId\":\"cb_3\"}", "cb_3" },
        { R"({"callbackId":"cb_4","data":"\ud83d", "x": nope})", "cb_4" },
        { R"({"call\u0062ackId":"cb_5"})", "cb_5" },
        { R"({"data":"\"callbackId\":\"no\""})", std::nullopt },
        { R"({"callbackId":7})", std::nullopt },
        { R"(["callbackId","cb"])", std::nullopt },
        { R"({"callbackId":"open)", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoundedJSON::stringMember(c.text, "callbackId"), c.id) << c.text.substr(0, 60);
}

TEST(BoundedJSON, AnExcerptEndsOnACharacterBoundary)
{
    EXPECT_EQ(BoundedJSON::excerpt("short", 10), "short");
    // 中 takes bytes 2 to 4, so a limit of 4 falls inside it and the cut moves back to 2. A limit
    // of 5 ends just after it. The ellipsis comes on top of the limit.
    EXPECT_EQ(BoundedJSON::excerpt("ab中文", 4), "ab…");
    EXPECT_EQ(BoundedJSON::excerpt("ab中文", 5), "ab中…");
}

} // namespace
