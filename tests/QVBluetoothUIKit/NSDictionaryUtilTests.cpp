/*
 * Reads one parsed reply through three sets of dictionary helpers and compares how forgiving they
 * are. The lenient readers convert between numbers and texts and fall back to the caller's
 * default, the category readers bring defaults of their own, and the strict readers refuse to
 * convert. The reply is constant and shared by the read tests, while the writer test builds its
 * own values.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSDictionary+TCAddition.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSDictionaryUtil.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSMutableDictionary+QVAddition.h"

#include <gtest/gtest.h>

namespace {

const Value kReply = Value::parse(R"({
    "text42": "42", "text4.9": "4.9", "abc": "abc", "seven": 7, "half": 4.5, "yes": true,
    "nothing": null, "list": [1, "a", 2, "b"], "texts": ["a", "b", 1, "c", "d", 2], "object": {"k": 1}
})");

}

TEST(NSDictionaryUtil, LenientReadsConvertBetweenNumbersAndTexts)
{
    struct Case {
        const char* key;
        int defaultValue;
        int expected;
    };
    // Fractions are cut off, not rounded: the text 4.9 and the number 4.5 both give 4. A null, a
    // missing key and a list give the default, which is -1 so that it cannot be confused with a
    // converted 0.
    const Case ints[] = {
        { "text42", -1, 42 },
        { "text4.9", -1, 4 },
        { "abc", -1, 0 }, // a text that is no number reads as 0, not as the default
        { "half", -1, 4 },
        { "yes", -1, 1 },
        { "nothing", -1, -1 },
        { "missing", -1, -1 },
        { "list", -1, -1 },
    };
    for (const Case& c : ints)
        EXPECT_EQ(NSDictionaryUtil::getDictionaryInt(kReply, c.key, c.defaultValue), c.expected) << c.key;

    EXPECT_EQ(NSDictionaryUtil::getDictionaryString(kReply, "seven", "d"), "7");
    EXPECT_EQ(NSDictionaryUtil::getDictionaryString(kReply, "half", "d"), "4.5");
    // Numbers turn into text, but an object does not, so the default comes back.
    EXPECT_EQ(NSDictionaryUtil::getDictionaryString(kReply, "object", "d"), "d");
    EXPECT_EQ(NSDictionaryUtil::getDictionaryString(kReply, "nothing", std::nullopt), std::nullopt);
    EXPECT_EQ(NSDictionaryUtil::getDictionaryNumber(kReply, "text42", Value()), Value(42));
    EXPECT_EQ(NSDictionaryUtil::getDictionaryLong(kReply, "text42", 0), 42);
    EXPECT_EQ(NSDictionaryUtil::getDictionaryDictionary(kReply, "object", Value()), Value::parse(R"({"k":1})"));
    EXPECT_EQ(NSDictionaryUtil::getDictionaryArray(kReply, "object", Value::array()), Value::array());

    EXPECT_TRUE(NSDictionaryUtil::getDictionaryBool(kReply, "nothing", true));
    // An unreadable text counts as false even though the default is true; the default applies to
    // the null above.
    EXPECT_FALSE(NSDictionaryUtil::getDictionaryBool(kReply, "abc", true));
    EXPECT_TRUE(NSDictionaryUtil::getDictionaryBool(kReply, "yes", false));

    // Not a dictionary at all.
    EXPECT_EQ(NSDictionaryUtil::getDictionaryInt(Value(), "seven", 3), 3);
    EXPECT_EQ(NSDictionaryUtil::getDictionaryInt(Value::array({ 1 }), "seven", 3), 3);
}

TEST(NSDictionaryUtil, ArrayWithItemClassRemovesEveryOtherItem)
{
    EXPECT_EQ(NSDictionaryUtil::getDictionaryArrayWithItemClass(kReply, "list", Value(), ValueKind::String), Value::parse(R"(["a","b"])"));
    // Adjacent items of the wrong kind are both removed.
    EXPECT_EQ(NSDictionaryUtil::getDictionaryArrayWithItemClass(kReply, "texts", Value(), ValueKind::Number), Value::parse("[1,2]"));
    // A missing key gives an empty array here, although the default passed in is not an array.
    EXPECT_EQ(NSDictionaryUtil::getDictionaryArrayWithItemClass(kReply, "missing", Value(), ValueKind::Number), Value::array());
}

TEST(NSDictionaryUtil, CategoryDefaults)
{
    EXPECT_EQ(NSDictionaryTCAddition::objectStringForKey(kReply, "missing"), std::nullopt);
    EXPECT_EQ(NSDictionaryTCAddition::objectArrayForKey(kReply, "missing"), Value::array());
    EXPECT_EQ(NSDictionaryTCAddition::objectDictionaryForKey(kReply, "missing"), Value::object());
    EXPECT_EQ(NSDictionaryTCAddition::objectNumberForKey(kReply, "missing"), Value(0));
    EXPECT_EQ(NSDictionaryTCAddition::objectStringForKey(kReply, "seven"), "7");
}

TEST(NSMutableDictionary, StrictReadsDoNotConvert)
{
    // The lenient reader turns this same 7 into the text "7"; the strict one reports no value.
    EXPECT_EQ(NSMutableDictionaryQVAddition::objectStringForKey(kReply, "seven"), std::nullopt);
    EXPECT_EQ(NSMutableDictionaryQVAddition::objectIntForKey(kReply, "text42", -1), -1);
    EXPECT_EQ(NSMutableDictionaryQVAddition::objectIntForKey(kReply, "seven", -1), 7);
    EXPECT_EQ(NSMutableDictionaryQVAddition::objectArrayForKey(kReply, "nothing"), Value::array());
}

TEST(NSMutableDictionary, WritersSkipEmptyValues)
{
    // Starts as a bare value, not as an object, so the first write that is not skipped also has to
    // create the dictionary. The null write comes before it and must leave no key behind.
    Value dictionary;
    NSMutableDictionaryQVAddition::setNonEmptyObject(dictionary, Value(), "null");
    NSMutableDictionaryQVAddition::setNonEmptyObject(dictionary, "x", "text");
    NSMutableDictionaryQVAddition::setObjectInt(dictionary, 3, "int");
    NSMutableDictionaryQVAddition::setObjectBool(dictionary, true, "bool");
    // 2 to the power 40 is 1099511627776, too large for 32 bits, so a writer that narrowed it
    // would fail the comparison.
    NSMutableDictionaryQVAddition::setObjectLong(dictionary, 1L << 40, "long");
    EXPECT_EQ(dictionary, Value::parse(R"({"text":"x","int":3,"bool":true,"long":1099511627776})"));

    // A receiver that is not a dictionary is left alone rather than thrown at.
    Value array = Value::array();
    NSMutableDictionaryQVAddition::setObjectInt(array, 3, "int");
    EXPECT_EQ(array, Value::array());
}
