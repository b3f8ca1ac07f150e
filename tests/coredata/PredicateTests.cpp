#include "coredata/NSEntityDescription.h"
#include "coredata/NSPredicate.h"

#include <gtest/gtest.h>

namespace {

const NSEntityDescription s_device("Device", "Device", {
    { "id", NSAttributeType::String },
    { "isDelete", NSAttributeType::Integer64 },
    { "userId", NSAttributeType::Integer64 },
    { "name", NSAttributeType::String },
});

struct Case {
    const char* format;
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
        ASSERT_TRUE(predicate) << c.format;
        bool result = predicate->evaluate([&](const std::string& key) { return valueForKey(row, key); }, &s_device);
        EXPECT_EQ(result, c.expected) << c.format;
    }
}

TEST(NSPredicate, RejectsMalformedFormatsAndMissingArguments)
{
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
    EXPECT_EQ(*sql, "(\"id\" = ? AND \"userId\" IN (SELECT value FROM json_each(?)))");
    EXPECT_EQ(bindings, std::vector<Value>({ "d1", Value::array({ 1, 2 }) })) << "a list is one value, however long";

    bindings.clear();
    EXPECT_FALSE(NSPredicate::predicateWithFormat("userid = 1")->sqlCondition(s_device, bindings));
}
