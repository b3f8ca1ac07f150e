/*
 * Checks predicates parsed from a format string and an argument list in each form they take here:
 * evaluated through a callback that reads keys, translated to an SQL condition with separate
 * bindings, and turned into a reusable matcher. The tests share one entity description, whose
 * attribute types decide how constants compare and whose names decide what may reach SQL. Most are
 * tables of cases, so new behaviour usually means a new row.
 */
#include "coredata/NSEntityDescription.h"
#include "coredata/NSPredicate.h"

#include <gtest/gtest.h>

namespace {

// The types steer the comparisons below: userId and isDelete are numbers, so the text "0" is read
// as 0, while id is text, so the number 5 matches "5".
const NSEntityDescription s_device("Device", "Device", {
    { "id", NSAttributeType::String },
    { "isDelete", NSAttributeType::Integer64 },
    { "userId", NSAttributeType::Integer64 },
    { "name", NSAttributeType::String },
});

struct Case {
    const char* format;
    // Placeholders take these from left to right, a %K taking a key and a %@ a value, so keys and
    // values alternate in the rows with two comparisons.
    std::vector<Value> arguments;
    bool expected;
};

}

TEST(NSPredicate, EvaluatesTheFormatLanguage)
{
    const Value row { { "id", "d1" }, { "isDelete", 0 }, { "userId", 42 }, { "name", nullptr } };
    const Case cases[] = {
        { "%K=%@", { "id", "d1" }, true },
        { "%K=%@", { "id", "D1" }, false }, // exact, case-sensitive
        { "%K=%@ and %K=%@", { "isDelete", 0, "id", "d1" }, true },
        { "%K=%@ and %K=%@", { "isDelete", 1, "id", "d1" }, false },
        { "isDelete=%@ and userId in %@", { 0, Value::array({ 7, 42 }) }, true },
        { "isDelete=%@ and userId in %@", { 0, Value::array() }, false },
        { "userId IN {1, 2, 42}", {}, true },
        { "isDelete == \"0\"", {}, true }, // text read as the attribute's number type
        { "id = 5 OR userId >= 42", {}, true },
        { "NOT (userId < 100)", {}, false },
        { "name == nil", {}, true },
        { "name != nil", {}, false },
        { "name != %@", { "x" }, true },
        { "TRUEPREDICATE", {}, true },
    };
    for (const auto& c : cases) {
        auto predicate = NSPredicate::predicateWithFormat(c.format, c.arguments);
        // Stops the test before a null predicate is dereferenced, which is how a rejected format
        // shows itself.
        ASSERT_TRUE(predicate) << c.format;
        bool result = predicate->evaluate([&](const std::string& key) { return valueForKey(row, key); }, &s_device);
        EXPECT_EQ(result, c.expected) << c.format;
    }
}

TEST(NSPredicate, RejectsMalformedFormatsAndMissingArguments)
{
    // Each row breaks one rule: two placeholders with one argument, a comparison without its right
    // side, an unclosed quote or bracket, an unknown operator, a number as key, and a number where
    // IN needs a list.
    const Case cases[] = {
        { "%K=%@", { "id" }, false },
        { "%K=", { "id" }, false },
        { "id = \"open", {}, false },
        { "(id = 1", {}, false },
        { "id ~ 1", {}, false },
        { "%K=%@", { 5, "x" }, false }, // a key argument must be text
        { "userId IN %@", { 5 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NSPredicate::predicateWithFormat(c.format, c.arguments), nullptr) << c.format;
}

TEST(NSPredicate, TranslatesToSqlOnlyForKnownAttributes)
{
    std::vector<Value> bindings;
    auto predicate = NSPredicate::predicateWithFormat("%K=%@ and userId in %@", { "id", "d1", Value::array({ 1, 2 }) });
    auto sql = predicate->sqlCondition(s_device, bindings);
    ASSERT_TRUE(sql);
    // Names are quoted into the text while values leave only a question mark, so the bindings must
    // follow the order of the marks: "d1" first, then the list.
    EXPECT_EQ(*sql, "(\"id\" = ? AND \"userId\" IN (SELECT value FROM json_each(?)))");
    EXPECT_EQ(bindings, std::vector<Value>({ "d1", "[1,2]" })) << "a list is one JSON text, however long";

    bindings.clear();
    // The format itself parses, but names match by case, so userid is no attribute of the entity
    // and no condition comes back.
    EXPECT_FALSE(NSPredicate::predicateWithFormat("userid = 1")->sqlCondition(s_device, bindings));
}

// A matcher tests many objects against one predicate; it must answer as evaluate does for every
// kind of value an IN list and an object can hold.
TEST(NSPredicate, AMatcherAnswersAsEvaluateDoes)
{
    // The values vary in kind on purpose: 7.0 for an integer attribute, true for a number, and a
    // last object where every key is absent.
    const Value rows[] = {
        { { "id", "d1" }, { "isDelete", 0 }, { "userId", 42 }, { "name", nullptr } },
        { { "id", "5" }, { "isDelete", 1 }, { "userId", 7.0 }, { "name", "x" } },
        { { "id", "d2" }, { "isDelete", true }, { "userId", 1 }, { "name", "y" } },
        Value::object(),
    };
    struct ListCase {
        const char* format;
        Value list;
        const char* expected; // one mark per row
    };
    // In the third case, 42 matches "42", 7.0 matches 7 and 1 matches true, while the empty object
    // matches nothing, giving 1110. NOT turns that last miss into a match, hence the final 1 in
    // 0111.
    const ListCase cases[] = {
        { "id IN %@", Value::array({ "d1", "d2" }), "1010" },
        { "id IN %@", Value::array({ 5, "x" }), "0100" }, // a number read as text
        { "userId IN %@", Value::array({ "42", 7, true }), "1110" }, // text and TRUE read as numbers
        { "userId IN %@", Value::array({ 7.0, 42.5 }), "0100" },
        { "isDelete IN %@", Value::array({ 1 }), "0110" },
        { "name IN %@", Value::array({ nullptr, "x" }), "0100" }, // nil equals nothing
        { "isDelete = 0 AND userId IN %@", Value::array(), "0000" },
        { "NOT (id IN %@)", Value::array({ "d1" }), "0111" },
    };
    for (const auto& c : cases) {
        auto predicate = NSPredicate::predicateWithFormat(c.format, { c.list });
        ASSERT_TRUE(predicate) << c.format;
        // Built once and then used for all the rows, so an answer that depended on an earlier
        // object would show here.
        auto matcher = predicate->matcher(&s_device);
        for (std::size_t index = 0; index < std::size(rows); ++index) {
            auto read = [&](const std::string& key) { return valueForKey(rows[index], key); };
            // The mark is picked by row index, so a row added above needs a further mark in every
            // case.
            bool expected = c.expected[index] == '1';
            EXPECT_EQ(predicate->evaluate(read, &s_device), expected) << c.format << " " << c.list.dump() << ", row " << index;
            EXPECT_EQ(matcher(read), expected) << c.format << " " << c.list.dump() << ", row " << index;
        }
    }
}
