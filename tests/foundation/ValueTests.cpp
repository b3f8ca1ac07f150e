#include "foundation/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(Value, IntegerValueOfTextReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        long long expected;
    };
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
    EXPECT_EQ(intValue("3000000000"), INT_MAX);
    EXPECT_EQ(intValue("-3000000000"), INT_MIN);
}

TEST(Value, DoubleAndBoolValueOfText)
{
    EXPECT_DOUBLE_EQ(doubleValue(" 3.25kg"), 3.25);
    EXPECT_DOUBLE_EQ(doubleValue("-.5"), -0.5);
    EXPECT_DOUBLE_EQ(doubleValue("1e3x"), 1000);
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
    EXPECT_EQ(integerValue(object["u"]), LLONG_MAX);
    EXPECT_EQ(integerValue(object["b"]), 1);
    EXPECT_EQ(integerValue(object["s"]), 12);
    EXPECT_EQ(integerValue(object["n"]), 0);
    EXPECT_EQ(integerValue(Value(1e300)), LLONG_MAX);
    EXPECT_EQ(integerValue(Value(std::nan(""))), 0);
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
    EXPECT_EQ(stringForKey(Value::array({ 1 }), "s"), std::nullopt);
    EXPECT_TRUE(valueForKey(Value("text"), "s").is_null());
}

TEST(Value, StringValueOfEachKind)
{
    struct Case {
        Value value;
        std::string expected;
    };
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
    EXPECT_EQ(toJSONString(Value("\xff")), "\"\xEF\xBF\xBD\"") << "invalid UTF-8 must not throw";
    EXPECT_EQ(toJSONString(Value({ { "a", 1 } }), true), "{\n  \"a\": 1\n}");
}
