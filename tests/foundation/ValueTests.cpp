/*
 * Pins down how loosely typed values turn into integers, doubles, bools and strings, and how JSON
 * text is read and written. The conversion tests separate two families: the lenient ones that
 * yield a number or bool for whatever they are given, and the ForKey lookups that return nullopt
 * when the stored kind does not match. The writing tests take the JSON library's own dump as the
 * reference, first for whole values, fixed and random, and then for a document put together with
 * the append functions.
 */
#include "foundation/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

TEST(Value, IntegerValueOfTextReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        long long expected;
    };
    // Leading whitespace and one sign are accepted, then digits up to the first other character. A
    // sign must touch its digit, so "- 5" and "+-5" give 0, and "0x1F" stops at the x after
    // reading 0. Numbers out of range stick at the nearer limit instead of wrapping.
    const Case cases[] = {
        { "42", 42 },
        { "  \t\n-17", -17 },
        { "+8", 8 },
        { "4.9", 4 },
        { "-4.9", -4 },
        { "12abc", 12 },
        { "007", 7 },
        { "", 0 },
        { "   ", 0 },
        { "abc", 0 },
        { "V2.07", 0 },
        { "- 5", 0 },
        { "+-5", 0 },
        { "0x1F", 0 },
        { "9223372036854775807", LLONG_MAX },
        { "9223372036854775808", LLONG_MAX },
        { "-9223372036854775808", LLONG_MIN },
        { "-99999999999999999999", LLONG_MIN },
    };
    for (const Case& c : cases)
        EXPECT_EQ(integerValue(c.text), c.expected) << '"' << c.text << '"';
    // Three billion fits a long long but not an int, so intValue has to clamp to the int range
    // rather than cut off the high bits.
    EXPECT_EQ(intValue("3000000000"), INT_MAX);
    EXPECT_EQ(intValue("-3000000000"), INT_MIN);
}

TEST(Value, DoubleAndBoolValueOfText)
{
    EXPECT_DOUBLE_EQ(doubleValue(" 3.25kg"), 3.25);
    EXPECT_DOUBLE_EQ(doubleValue("-.5"), -0.5);
    EXPECT_DOUBLE_EQ(doubleValue("1e3x"), 1000);
    // An exponent letter without digits is left unread, so the 2 before it still counts.
    EXPECT_DOUBLE_EQ(doubleValue("2e"), 2);
    EXPECT_DOUBLE_EQ(doubleValue("+7"), 7);
    EXPECT_EQ(doubleValue("."), 0);
    EXPECT_EQ(doubleValue("x1"), 0);
    EXPECT_TRUE(std::isinf(doubleValue("1e999")));
    EXPECT_EQ(doubleValue("1e-999"), 0);

    struct Case {
        const char* text;
        bool expected;
    };
    // The first character after blanks, a sign and zeros decides: " -0009" comes down to 9 and is
    // true, while "000" runs out of characters and is false.
    const Case cases[] = {
        { "YES", true }, { "yes", true }, { "true", true }, { "T", true }, { "1", true }, { " -0009", true },
        { "NO", false }, { "false", false }, { "0", false }, { "000", false }, { "", false }, { "  x", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(boolValue(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Value, NumbersConvertAndBoolStaysApart)
{
    Value object = Value::parse(R"({"i": 5, "u": 18446744073709551615, "f": -2.75, "b": true, "s": " 12px", "n": null})");
    EXPECT_TRUE(isNumber(object["i"]));
    EXPECT_TRUE(isNumber(object["f"]));
    EXPECT_FALSE(isNumber(object["b"]));
    EXPECT_EQ(integerValue(object["f"]), -2);
    // The unsigned maximum is above LLONG_MAX, so a plain cast would give -1; the conversion
    // clamps instead.
    EXPECT_EQ(integerValue(object["u"]), LLONG_MAX);
    EXPECT_EQ(integerValue(object["b"]), 1);
    EXPECT_EQ(integerValue(object["s"]), 12);
    EXPECT_EQ(integerValue(object["n"]), 0);
    EXPECT_EQ(integerValue(Value(1e300)), LLONG_MAX);
    EXPECT_EQ(integerValue(Value(std::nan(""))), 0);
    EXPECT_EQ(integerValue(Value(-1e300)), LLONG_MIN);
    EXPECT_EQ(truncatedInteger(-2.75), -2);
    EXPECT_EQ(truncatedInteger(9007199254740992.0), 9007199254740992LL);
    // 9223372036854775808.0 is 2^63, one more than LLONG_MAX. LLONG_MAX itself rounds up to this
    // double, so a range check has to exclude the bound. Unlike integerValue, truncatedInteger
    // reports such input as nullopt instead of clamping.
    for (double beyond : { std::nan(""), HUGE_VAL, -HUGE_VAL, 9223372036854775808.0 })
        EXPECT_EQ(truncatedInteger(beyond), std::nullopt) << beyond;
    EXPECT_TRUE(boolValue(object["f"]));
    EXPECT_FALSE(boolValue(object["n"]));

    EXPECT_EQ(integerForKey(object, "i"), 5);
    EXPECT_EQ(integerForKey(object, "f"), std::nullopt) << "a float is not an integer";
    EXPECT_EQ(integerForKey(object, "b"), std::nullopt) << "a bool is not a number";
    EXPECT_EQ(boolForKey(object, "i"), std::nullopt);
    EXPECT_EQ(boolForKey(object, "b"), true);
    EXPECT_EQ(doubleForKey(object, "i"), 5.0);
    EXPECT_EQ(stringForKey(object, "s"), " 12px");
    EXPECT_EQ(stringForKey(object, "missing"), std::nullopt);
    // Looking up a key in an array or a string yields nothing rather than throwing.
    EXPECT_EQ(stringForKey(Value::array({ 1 }), "s"), std::nullopt);
    EXPECT_TRUE(valueForKey(Value("text"), "s").is_null());
}

TEST(Value, StringValueOfEachKind)
{
    struct Case {
        Value value;
        std::string expected;
    };
    // Whole floats lose their fraction, so 3.0 reads "3", and bools become digits rather than
    // words. Containers come out as compact JSON.
    const Case cases[] = {
        { Value(42), "42" },
        { Value(-7), "-7" },
        { Value(18446744073709551615ull), "18446744073709551615" },
        { Value(3.0), "3" },
        { Value(1.5), "1.5" },
        { Value(0.1), "0.1" },
        { Value(true), "1" },
        { Value(false), "0" },
        { Value("text"), "text" },
        { Value(nullptr), "" },
        { Value::parse(R"({"a":[1,2]})"), R"({"a":[1,2]})" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(stringValue(c.value), c.expected) << c.value.dump();
}

TEST(Value, JSONTextWithoutExceptions)
{
    EXPECT_EQ(parseJSON(R"({"a":1})"), Value({ { "a", 1 } }));
    EXPECT_EQ(parseJSON("\"fragment\""), Value("fragment"));
    EXPECT_EQ(parseJSON("{\"a\":"), std::nullopt);
    EXPECT_EQ(parseJSON(""), std::nullopt);
    using namespace std::string_view_literals;
    // The sv suffix keeps the length past the NUL. As a plain C string the text would end after
    // "[]" and parse without complaint.
    EXPECT_EQ(parseJSON("[]\0garbage"sv), std::nullopt) << "the library stops at a NUL and drops what follows";
    EXPECT_EQ(parseJSON("{\"a\":\"b\0c\"}"sv), std::nullopt);
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The object counts 1 and the three arrays under "b" bring it to 4. The brackets inside the
    // string under "c" must not count.
    EXPECT_EQ(jsonNestingDepth(R"({"a": [[], {}], "b": [[[0]]], "c": "[[[[[["})", 100), 4u);
    EXPECT_EQ(jsonNestingDepth(nested(100000), 10), 11u) << "the scan stops past the limit";
    // The limit itself still parses; one level more is refused.
    EXPECT_TRUE(parseJSON(nested(kJSONMaximumNesting)));
    EXPECT_EQ(parseJSON(nested(kJSONMaximumNesting + 1)), std::nullopt) << "a copy of it would recurse too deep";
    EXPECT_EQ(toJSONString(Value("\xff")), "\"\xEF\xBF\xBD\"") << "invalid UTF-8 must not throw";
    EXPECT_EQ(toJSONString(Value({ { "a", 1 } }), true), "{\n  \"a\": 1\n}");
}

// The text must be the library's own, which stored files and the server already read.
TEST(Value, JSONTextIsTheLibrarysText)
{
    // An indent of -1 gives the library's compact form, and the replace handler turns broken UTF-8
    // into U+FFFD where the default would throw.
    auto library = [](const Value& value, bool pretty) { return value.dump(pretty ? 2 : -1, ' ', false, Value::error_handler_t::replace); };
    const Value cases[] = {
        Value(),
        Value(true),
        Value(std::numeric_limits<long long>::min()),
        Value(std::numeric_limits<unsigned long long>::max()),
        Value(0.0),
        Value(-0.0),
        Value(100.0),
        Value(1.5e300),
        Value(1e-7),
        Value(std::nan("")),
        Value(-INFINITY),
        Value(""),
        Value("tab\there \"quoted\" back\\slash \x01 \x7f"),
        Value("\xe4\xbd\xa0\xe5\xa5\xbd"),
        Value("cut \xe4\xbd"),
        Value::array(),
        Value::object(),
        Value::parse(R"({"a":[],"b":{},"c":[1,[2,{"d":null}]],"e\u0000f":{"g":"h"}})"),
        Value::binary({ 1, 2, 3 }),
    };
    for (const Value& value : cases) {
        for (bool pretty : { false, true })
            EXPECT_EQ(toJSONString(value, pretty), library(value, pretty)) << library(value, false) << (pretty ? " pretty" : "");
    }

    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    // Gives 0 to below - 1, so below must be positive.
    auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    // Joins up to three pieces, possibly none, so empty strings, escapes and the invalid byte FF
    // turn up in keys as well as in texts. The 9 passed to pick has to match the number of pieces.
    auto text = [&] {
        static const std::string pieces[] = { "a", "key", " ", "\"", "\\", "\n", "\xc3\xa9", "\xff", "9" };
        std::string made;
        for (int i = pick(4); i > 0; --i)
            made += pieces[pick(9)];
        return made;
    };
    // A std::function, because the lambda has to call itself by name.
    std::function<Value(int)> make = [&](int depth) -> Value {
        // Below depth 3 only the five leaf kinds are drawn, which ends the recursion: containers
        // nest at most four deep.
        switch (depth > 3 ? pick(5) : pick(7)) {
        case 0: return Value();
        case 1: return Value(pick(2) == 1);
        case 2: return Value(static_cast<long long>(random()) - (1ll << 31));
        case 3: return Value(static_cast<double>(random()) / 1000.0);
        case 4: return Value(text());
        case 5: {
            Value items = Value::array();
            for (int i = pick(4); i > 0; --i)
                items.push_back(make(depth + 1));
            return items;
        }
        default: {
            Value members = Value::object();
            // Two equal random keys share one member, so the object may end up with fewer members
            // than rounds.
            for (int i = pick(4); i > 0; --i)
                members[text()] = make(depth + 1);
            return members;
        }
        }
    };
    for (int round = 0; round < 500; ++round) {
        Value value = make(0);
        bool pretty = round % 2 == 1;
        ASSERT_EQ(toJSONString(value, pretty), library(value, pretty)) << library(value, false);
    }
}

// A document written piece by piece is the text of the Value the pieces make.
TEST(Value, JSONTextWrittenInPiecesIsTheValuesText)
{
    const std::string texts[] = { "", "plain", "tab\there \"quoted\" back\\slash \x01", "\xe4\xbd\xa0", "cut \xe4\xbd" };
    const double floats[] = { 0.0, -0.0, 100.0, 1.5, 0.1, 1.5e300, 1e-7, std::nan(""), INFINITY };
    Value document = Value::object();
    std::string written = "{";
    // The opening brace is the first character, so a size above 1 means that a member is already
    // there and needs a comma after it.
    auto key = [&](std::string_view name) {
        if (written.size() > 1)
            written += ',';
        appendJSONText(written, name);
        written += ':';
    };
    // Keys in the order the object keeps them.
    key("a_texts");
    written += '[';
    for (const auto& text : texts) {
        // No element's text ends in an opening bracket, so one at the end can only mean that the
        // array is still empty.
        if (written.back() != '[')
            written += ',';
        appendJSONText(written, text);
        // The first push_back turns the null that operator[] created into an array.
        document["a_texts"].push_back(text);
    }
    written += ']';
    key("b_floats");
    written += '[';
    for (double number : floats) {
        if (written.back() != '[')
            written += ',';
        // NaN and infinity have no JSON form; the library writes null for them, and the appended
        // text has to agree.
        appendJSONNumber(written, number);
        document["b_floats"].push_back(number);
    }
    written += ']';
    key("c_int");
    appendJSONNumber(written, std::numeric_limits<long long>::min());
    document["c_int"] = std::numeric_limits<long long>::min();
    key("d_unsigned");
    appendJSONNumber(written, std::numeric_limits<unsigned long long>::max());
    document["d_unsigned"] = std::numeric_limits<unsigned long long>::max();
    key("e_small");
    appendJSONNumber(written, static_cast<std::uint16_t>(65535));
    document["e_small"] = static_cast<std::uint16_t>(65535);
    key("f_bool");
    appendJSONBool(written, false);
    document["f_bool"] = false;
    key("g_value");
    Value nested = Value::parse(R"({"x":[1,2.5,"y",null,{"z":true}]})");
    appendJSON(written, nested);
    document["g_value"] = nested;
    written += '}';
    EXPECT_EQ(written, toJSONString(document));

    std::string binary;
    appendJSON(binary, Value::binary({ 1, 2 }));
    EXPECT_EQ(binary, toJSONString(Value::binary({ 1, 2 }))) << "what only the library writes, it writes";
}
