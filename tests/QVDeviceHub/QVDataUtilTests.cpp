/*
 * Checks the small helpers of the hub: unique ids, millisecond timestamps, JSON text from
 * dictionaries and lists, and the daily log file. Time comes from a virtual clock where the exact
 * value matters. The log tests compare the complete content of today's log, so they need it to be
 * empty when they start.
 */
#include "QVDeviceManager/Utils/QVDataUtil.h"

#include "HubLogSupport.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace {

TEST(QVDataUtil, UUIDStringsAreThirtyTwoLowerCaseHexDigitsAndNewEachTime)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string uuid = QVDataUtil::UUIDString();
        ASSERT_EQ(uuid.size(), 32u) << uuid;
        EXPECT_EQ(uuid.find_first_not_of("0123456789abcdef"), std::string::npos) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

// The fraction is cut, not rounded: .1239 s is 123.9 ms and gives 123. After 2.5 s more it is
// 2623.9 ms, which gives 2623.
TEST(QVDataUtil, TimeStampIsTheClockInWholeMilliseconds)
{
    VirtualClock clock(1'750'000'000.1239);
    EXPECT_EQ(QVDataUtil::timeStamp(), 1'750'000'000'123LL);
    clock.advance(2.5);
    EXPECT_EQ(QVDataUtil::timeStamp(), 1'750'000'002'623LL);
}

// The output must fit on one log line, so raw tabs and line breaks are ruled out. Those inside a
// text survive as JSON escapes, which is why parsing gives back an equal value.
TEST(QVDataUtil, DictToJsonGivesOneLineThatReadsBack)
{
    Value reply = {
        { "code", 200 },
        { "msg", "line one\nline two\ttabbed" },
        { "data", { { "list", Value::array({ 1, 2.5, "three", nullptr, true }) }, { "nested", { { "a", Value::object() } } } } },
    };
    auto text = QVDataUtil::dictToJson(reply);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find_first_of("\t\r\n"), std::string::npos) << *text;
    EXPECT_EQ(parseJSON(*text), reply) << "escaped line breaks inside texts are kept";

    auto list = QVDataUtil::dictToJson(Value::array({ Value::object({ { "k", "v" } }) }));
    ASSERT_TRUE(list);
    EXPECT_EQ(parseJSON(*list), Value::array({ Value::object({ { "k", "v" } }) }));
}

// The top level has to be a dictionary or a list, so a bare text, number or null is refused. NaN
// and infinity are refused even when nested, as JSON has no notation for them.
TEST(QVDataUtil, DictToJsonRefusesWhatJsonCannotHold)
{
    const Value cases[] = {
        Value("plain text"),
        Value(12),
        Value(nullptr),
        Value { { "nan", std::nan("") } },
        Value::array({ std::numeric_limits<double>::infinity() }),
    };
    for (const Value& value : cases)
        EXPECT_FALSE(QVDataUtil::dictToJson(value)) << value.dump();
}

TEST(QVDataUtil, Log2fileWritesTheMessageWithItsLineAtLevelFive)
{
    // The call and __LINE__ must stay on the same source line, since the log entry carries the
    // line of the call.
    QVDataUtil::log2file("bind %@ answered %d", "AA:BB", 200); int line = __LINE__;
    QVDataUtil::log2file(nullptr);
    QVDataUtil::log2file("");

    auto records = todaysLogRecords();
    ASSERT_EQ(records.size(), 1u) << "a null or empty message writes nothing";
    EXPECT_EQ(valueForKey(records[0], "level"), 5);
    EXPECT_EQ(valueForKey(records[0], "content"), "Method: log2file, Line: " + std::to_string(line) + ", Msg: bind AA:BB answered 200");
}

TEST(JXLoganManager, WritesLinesOnlyWhileWritingIsOn)
{
    JXLoganManager& logs = JXLoganManager::shareInstance();
    EXPECT_TRUE(logs.enableWriteToFile());
    logs.jxAddLog(2, "kept");
    logs.setEnableWriteToFile(false);
    logs.jxAddLog(2, "dropped");
    // Switched on again because the manager is shared; a line dropped in the meantime is not
    // written later.
    logs.setEnableWriteToFile(true);
    logs.jxAddLog(3, "kept again");

    EXPECT_EQ(todaysLogContents(), (std::vector<std::string> { "kept", "kept again" }));
    auto files = logs.jxLogFileInformation();
    ASSERT_EQ(files.count(JXLoganManager::getCurrentDate()), 1u);
    EXPECT_GT(files[JXLoganManager::getCurrentDate()], 0u);
}

TEST(JXLoganManager, TheCurrentDateIsTheDayOfTheClock)
{
    // The date is that of the local day, so the zone is fixed to UTC, and tzset makes the C
    // library pick it up before the first date is formed.
    setenv("TZ", "UTC", 1);
    tzset();
    VirtualClock clock(1'750'000'000); // 2025-06-15 15:06:40 UTC
    EXPECT_EQ(JXLoganManager::getCurrentDate(), "2025-06-15");
    // Nine hours after 15:06:40 is 00:06:40, just past midnight, so the date moves on by one day.
    clock.advance(9 * 3600);
    EXPECT_EQ(JXLoganManager::getCurrentDate(), "2025-06-16");
}

} // namespace
