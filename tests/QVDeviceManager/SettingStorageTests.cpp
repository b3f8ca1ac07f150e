/*
 * Checks how device settings become JSON rows, one per device id and storage class name, and how
 * those rows turn back into setting objects. The storage tests write through saveSettingData or
 * saveContent, then look at the result as a raw row from the helper, as parsed JSON, or as typed
 * settings. A typed read by code answers with nothing, one setting or a list, depending on the
 * stored JSON. The fixture selects the database before each of its tests and calls cleanUp after
 * it, and the tests share the helper singleton. Alarms and message reminders get their own tests
 * because saving one merges it into content that is already stored.
 */
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVSettingUtil.h"

#include "JXBluetooth/JXK7SettingMessageReminderData.h"
#include "JXBluetooth/JXK7SettingNoDisturbData.h"
#include "foundation/NSCalendar.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

namespace {

// A setting whose code has no storage class name.
class UnnamedSetting : public JXDeviceSettingProtocol {
public:
    // StorageClassNames expects no name for 111, although its neighbours 110 and 113 have one.
    unsigned settingType() const override { return 111; }
    // The JSON has content on purpose, so a missing row after a save comes from the missing
    // storage name and not from there being nothing to write.
    Value toJSON() const override { return { { "value", 1 } }; }
    void setWithJSON(const Value&) override { }
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<UnnamedSetting>(); }
};

// Gives a time on the calendar day of VirtualClock::kStart, not on the machine's own date, so
// results do not depend on when the tests run. Both conversions use the current calendar, so hour
// and minute are in its time zone.
NSDate todayAt(long hour, long minute)
{
    NSCalendar calendar = NSCalendar::currentCalendar();
    // Only year, month and day are taken from the start time. The time of day is filled in below,
    // with seconds at 0 so that expected times fall on a whole minute.
    auto day = calendar.components(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay, NSDate::dateWithTimeIntervalSince1970(VirtualClock::kStart));
    day.hour = hour;
    day.minute = minute;
    day.second = 0;
    return *calendar.dateFromComponents(day);
}

// The static helpers build input and read stored JSON back, so that the tests can compare plain
// pairs and strings.
class SettingStorageTest : public testing::Test {
protected:
    // Has to run before the first save or read of a test, since these go to the database chosen
    // here.
    void SetUp() override { CoreDataManager::sharedManager().setDataBase("42"); }
    void TearDown() override { CoreDataManager::sharedManager().cleanUp(); }

    // Each alarm is set to 7:30, which AlarmRingsNextAtItsTime relies on. The index is narrowed to
    // one byte, so only 0 to 255 survive unchanged. The text goes into des here but is read back
    // from JSON under "label".
    static std::shared_ptr<JXK7SettingEventRemindData> alarm(int index, std::string label = "")
    {
        auto alarm = std::make_shared<JXK7SettingEventRemindData>();
        alarm->index = static_cast<std::uint8_t>(index);
        alarm->des = std::move(label);
        alarm->hour = 7;
        alarm->minute = 30;
        return alarm;
    }

    // The stored alarm list as (index, label) pairs.
    static std::vector<std::pair<long long, std::string>> storedAlarms(const std::string& deviceId)
    {
        // The result is empty both when no readable JSON is stored and when it is not an array, so
        // an empty list does not show that a row exists.
        std::vector<std::pair<long long, std::string>> alarms;
        auto json = QVSettingUtil::jsonObjWithDeviceId(deviceId, "AlarmClockCfg");
        if (json && json->is_array()) {
            for (auto& element : *json)
                alarms.emplace_back(integerValue(element["index"]), stringValue(element["label"]));
        }
        return alarms;
    }

    // Describes one reminder type only; the save merges it into the flags already stored for the
    // device, so calls in a row build on each other.
    static void switchReminder(unsigned type, bool on, const std::string& deviceId = "dev")
    {
        JXK7SettingMessageReminderData reminder;
        reminder.reminderType = type;
        reminder.enable = on;
        QVSettingUtil::saveSettingData(reminder, deviceId);
    }

    static std::string storedFlags(const std::string& deviceId = "dev")
    {
        // Without stored JSON a null value stands in. Indexing a null JSON value by key turns it
        // into an object and gives null, so a missing row does not throw here.
        return stringValue(QVSettingUtil::jsonObjWithDeviceId(deviceId, "MessageReminderCfg").value_or(Value())["content"]);
    }

    // Bound when the fixture object is constructed, which GoogleTest does before calling SetUp, so
    // the helper is fetched before the database is selected.
    QVLocalDataHelper& helper = QVLocalDataHelper::shareInstance();
};

using Pairs = std::vector<std::pair<long long, std::string>>;

} // namespace

// The last three cases have no storage class name. Code 111 lies between named codes and 1048576
// far above them, so neither a neighbour nor a range may supply a name.
TEST(SettingTypes, StorageClassNames)
{
    const std::pair<unsigned long, std::optional<std::string>> cases[] = {
        { 110, "SedentaryCfg" }, { 113, "QVESportHRSectionCfg" }, { 118, "HeartrateSwitchCfg" }, { 119, "NightModeCfg" },
        { 120, "BandUnitCfg" }, { 121, "TimeFormatCfg" }, { 122, "WearStateCfg" }, { 125, "ScreenDirectionCfg" },
        { 126, "ScreenContentCfg" }, { 161, "QVEDialModelCfg" }, { 163, "AlarmClockCfg" }, { 165, "EncourageCfg" },
        { 168, "QVEHRRemindCfg" }, { 170, "LanguageCfg" }, { 172, "QVESwimmingInfoCfg" }, { 179, "NoDisturbModeCfg" },
        { 182, "MessageReminderCfg" }, { 4100, "ScaleUnitCfg" }, { 4, std::nullopt }, { 111, std::nullopt }, { 1048576, std::nullopt },
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(QVSettingUtil::settingClassNameWithType(code), name) << code;
}

// The order of the reminder types is part of the stored format: a type's position in this list is
// its position in the flag string of MessageReminderCfg. Type 4 is third here, so it owns the
// third character, and moving an entry would change the meaning of flags already stored.
TEST(SettingTypes, FixedLists)
{
    EXPECT_EQ(QVSettingUtil::msgRemindTypes(), (std::vector<unsigned> { 2, 1, 4, 5, 9, 10, 12, 7, 8, 11, 6, 254 }));
    const auto& screens = QVSettingUtil::allScreenTypes();
    ASSERT_EQ(screens.size(), 30u);
    EXPECT_EQ((std::vector<unsigned>(screens.begin(), screens.begin() + 4)), (std::vector<unsigned> { 0, 2, 1, 3 }));
    EXPECT_EQ(screens.back(), 29u);
}

// Follows one setting from object to row and back. Code 179 leads to the name NoDisturbModeCfg, so
// saving the object, fetching the row by name and reading by code must all meet at the same row.
TEST_F(SettingStorageTest, SettingRoundTripsThroughItsRow)
{
    JXK7SettingNoDisturbData noDisturb;
    noDisturb.enable = true;
    noDisturb.startHour = 22;
    QVSettingUtil::saveSettingData(noDisturb, "dev");

    auto rows = helper.deviceSettingWithDeviceId("dev", "NoDisturbModeCfg");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->syncFlag(), 0) << "a local change waits for the push";
    EXPECT_EQ(rows[0]->id()->size(), 32u);
    // The answer is a variant, so the kind is checked before std::get, which would throw on
    // another alternative.
    auto data = QVSettingUtil::settingDataWithDeviceId("dev", 179);
    ASSERT_TRUE(std::holds_alternative<QVSettingUtil::Setting>(data));
    auto read = std::dynamic_pointer_cast<JXK7SettingNoDisturbData>(std::get<QVSettingUtil::Setting>(data));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->enable);
    EXPECT_EQ(read->startHour, 22);

    // A second save updates the same row and marks it unsynced again.
    rows[0]->setSyncFlag(1);
    // The row was just marked as synced with flag 1. Without that step the check for 0 after the
    // second save would also pass if the save left the flag alone.
    noDisturb.startHour = 23;
    QVSettingUtil::saveSettingData(noDisturb, "dev");
    rows = helper.deviceSettingWithDeviceId("dev", "NoDisturbModeCfg");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->syncFlag(), 0);
    EXPECT_EQ((*QVSettingUtil::jsonObjWithDeviceId("dev", "NoDisturbModeCfg"))["startHour"], 23);

    // A device with no row of this kind answers with the monostate alternative instead of a
    // default object.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(QVSettingUtil::settingDataWithDeviceId("other", 179)));
}

TEST_F(SettingStorageTest, StoredContentShapes)
{
    // Each call saves under the same name and device and reads back through code 119, which maps
    // to NightModeCfg. A result of nothing stored after one call therefore says nothing about the
    // next.
    auto store = [&](const std::string& content) {
        QVSettingUtil::saveContent(content, "NightModeCfg", "dev");
        return QVSettingUtil::settingDataWithDeviceId("dev", 119);
    };
    EXPECT_TRUE(std::holds_alternative<std::monostate>(store("{not json"))) << "unparsable reads as nothing stored";
    EXPECT_TRUE(std::holds_alternative<std::monostate>(store(""))) << "empty reads as nothing stored";
    // 5 is valid JSON but neither an object nor an array, so it has no fields to apply; the caller
    // still gets a setting that is not null.
    auto scalar = store("5");
    ASSERT_TRUE(std::holds_alternative<QVSettingUtil::Setting>(scalar)) << "another JSON value gives the default object";
    EXPECT_TRUE(std::get<QVSettingUtil::Setting>(scalar));
    // Of the three elements only the two objects become settings. The number 3 is skipped, which
    // leaves a size of 2 and means positions in the result can differ from those in the stored
    // array.
    auto list = store(R"([{"isOpen": true}, 3, {"isOpen": false}])");
    ASSERT_TRUE(std::holds_alternative<std::vector<QVSettingUtil::Setting>>(list));
    EXPECT_EQ(std::get<std::vector<QVSettingUtil::Setting>>(list).size(), 2u);
}

// A device id is tried as it was given and then in lower case, for reading and for saving alike.
// If only one side did so, a save could open a second row that the other side never sees.
TEST_F(SettingStorageTest, DeviceIdAsGivenThenLowerCaseOnBothSides)
{
    JXK7SettingNoDisturbData noDisturb;
    noDisturb.startHour = 21;
    QVSettingUtil::saveSettingData(noDisturb, "AbC1");
    auto read = QVSettingUtil::settingDataWithDeviceId("AbC1", 179);
    ASSERT_TRUE(std::holds_alternative<QVSettingUtil::Setting>(read)) << "an id with capitals reads back what it wrote";

    // A row filed under the lower-case id is found, and updated, through any spelling.
    QVSettingUtil::saveContent(R"({"startHour": 1})", "NightModeCfg", "xyz");
    EXPECT_EQ((*QVSettingUtil::jsonObjWithDeviceId("XYZ", "NightModeCfg"))["startHour"], 1);
    QVSettingUtil::saveContent(R"({"startHour": 2})", "NightModeCfg", "XYZ");
    // The helper finds nothing under XYZ, so the save above went into the row filed under xyz
    // instead of adding one.
    EXPECT_EQ(helper.getAllDeviceSettingWithDeviceId("XYZ").size(), 0u) << "no second row under the other spelling";
    EXPECT_EQ((*QVSettingUtil::jsonObjWithDeviceId("xyz", "NightModeCfg"))["startHour"], 2);
}

TEST_F(SettingStorageTest, CodesWithoutStorageNameAreNeitherStoredNorRead)
{
    UnnamedSetting unnamed;
    QVSettingUtil::saveSettingData(unnamed, "dev");
    EXPECT_TRUE(helper.getAllDeviceSettingWithDeviceId("dev").empty());

    QVSettingUtil::saveContent(R"({"value": 1})", "", "dev");
    // A code without a storage name gives the same answer as a named setting with nothing stored,
    // so a caller cannot tell the two apart by the result.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(QVSettingUtil::settingDataWithDeviceId("dev", 111)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(QVSettingUtil::settingDataWithDeviceId("dev", 4)));
}

// All alarms of a device live in one JSON array, and the index decides whether a save replaces an
// element or adds one. Saving 0, 2 and then 0 again leaves two elements, with the changed one
// still in front.
TEST_F(SettingStorageTest, AlarmsAreKeptByIndexInOrder)
{
    QVSettingUtil::saveSettingData(*alarm(0, "first"), "dev");
    EXPECT_EQ(storedAlarms("dev"), (Pairs { { 0, "first" } }));
    QVSettingUtil::saveSettingData(*alarm(2, "second"), "dev");
    EXPECT_EQ(storedAlarms("dev"), (Pairs { { 0, "first" }, { 2, "second" } }));
    QVSettingUtil::saveSettingData(*alarm(0, "changed"), "dev");
    EXPECT_EQ(storedAlarms("dev"), (Pairs { { 0, "changed" }, { 2, "second" } }));

    auto data = QVSettingUtil::settingDataWithDeviceId("dev", 163);
    ASSERT_TRUE(std::holds_alternative<std::vector<QVSettingUtil::Setting>>(data));
    auto& alarms = std::get<std::vector<QVSettingUtil::Setting>>(data);
    ASSERT_EQ(alarms.size(), 2u);
    // Position 1 holds the alarm with index 2: gaps are not padded, so the place in the list must
    // not be used as the alarm index.
    EXPECT_EQ(std::dynamic_pointer_cast<JXK7SettingEventRemindData>(alarms[1])->index, 2);
}

TEST_F(SettingStorageTest, DeletingAnAlarmRemovesOnlyItsIndex)
{
    for (int index : { 0, 2, 5 })
        QVSettingUtil::saveSettingData(*alarm(index), "dev");
    // The argument is a newly built alarm, so the match goes by what it carries, here index 2, and
    // not by object identity.
    QVSettingUtil::deleteEventReminder(*alarm(2), "dev");
    EXPECT_EQ(storedAlarms("dev"), (Pairs { { 0, "" }, { 5, "" } }));

    // The flag is set to 1 so that the rewrite by the next delete can be seen. The row object is
    // kept across the delete and shows the new flag without being fetched again.
    auto row = helper.deviceSettingWithDeviceId("dev", "AlarmClockCfg").at(0);
    row->setSyncFlag(1);
    QVSettingUtil::deleteEventReminder(*alarm(9), "dev");
    EXPECT_EQ(storedAlarms("dev"), (Pairs { { 0, "" }, { 5, "" } }));
    EXPECT_EQ(row->syncFlag(), 0) << "a missing index still rewrites the row";

    // Deleting on a device that has no alarm row must not create one as a side effect.
    QVSettingUtil::deleteEventReminder(*alarm(0), "nothing-stored");
    EXPECT_TRUE(helper.getAllDeviceSettingWithDeviceId("nothing-stored").empty());
}

// Saving works out the next ring time from the clock and the alarm's 7:30. At 8:00 that time has
// passed, so it moves to the next day, 86400 seconds on; at 7:00 it is still ahead and nothing is
// added.
TEST_F(SettingStorageTest, AlarmRingsNextAtItsTime)
{
    const std::pair<NSDate, NSTimeInterval> cases[] = {
        { todayAt(8, 0), 86400 },
        { todayAt(7, 0), 0 },
    };
    for (const auto& [now, extra] : cases) {
        // The clock must be in place before the save, because the ring time is worked out there.
        // It lives for one pass of the loop, so each case starts from its own time.
        VirtualClock clock(now.timeIntervalSince1970());
        auto ring = alarm(1);
        QVSettingUtil::saveSettingData(*ring, "dev");
        // Seconds become milliseconds, the unit in which ringTime is kept.
        auto expected = static_cast<std::int64_t>((todayAt(7, 30).timeIntervalSince1970() + extra) * 1000);
        // The save also writes the ring time into the object passed in, not only into the stored
        // JSON.
        EXPECT_EQ(ring->ringTime, expected) << now.description();
        EXPECT_EQ((*QVSettingUtil::jsonObjWithDeviceId("dev", "AlarmClockCfg"))[0]["ringTime"], expected);
    }
}

TEST_F(SettingStorageTest, MessageReminderFlags)
{
    // Type 4 is at position 2 counted from 0, so its flag is the third character. The first
    // character is on already because that is the starting value, and the full string has twelve
    // characters, one per reminder type.
    switchReminder(4, true);
    EXPECT_EQ(storedFlags(), "101000000000") << "nothing stored starts from the first type on";
    EXPECT_EQ((*QVSettingUtil::jsonObjWithDeviceId("dev", "MessageReminderCfg"))["enable"], true);

    QVSettingUtil::saveContent(R"({"content": "1", "enable": false})", "MessageReminderCfg", "dev");
    // Type 12 is at position 6. The stored "1" is filled up with zeros to that position and no
    // further, which gives seven characters and not twelve.
    switchReminder(12, true);
    EXPECT_EQ(storedFlags(), "1000001") << "a short string grows to the switched position";
    EXPECT_EQ((*QVSettingUtil::jsonObjWithDeviceId("dev", "MessageReminderCfg"))["enable"], false) << "the stored switch is kept";
    // Type 2 is at position 0, so only the first character changes and the flag set for type 12
    // stays.
    switchReminder(2, false);
    EXPECT_EQ(storedFlags(), "0000001");

    JXK7SettingMessageReminderData unknown;
    // Type 3 is not in the reminder list and so has no position in the string; the answer is an
    // empty object instead of a changed copy of the stored one.
    unknown.reminderType = 3;
    EXPECT_EQ(QVSettingUtil::jsonDataWithMsgReminderData(unknown, "dev"), Value::object());
}

TEST_F(SettingStorageTest, MessageRemindersReadBackOnePerFlag)
{
    // Five characters give five reminders, paired with the first five types of the list: 2, 1, 4,
    // 5 and 9. The types after them are left out, not reported as off.
    QVSettingUtil::saveContent(R"({"content": "10110", "enable": true})", "MessageReminderCfg", "dev");
    auto data = QVSettingUtil::settingDataWithDeviceId("dev", 182);
    ASSERT_TRUE(std::holds_alternative<std::vector<QVSettingUtil::Setting>>(data));
    std::vector<std::pair<unsigned, bool>> read;
    for (auto& setting : std::get<std::vector<QVSettingUtil::Setting>>(data)) {
        auto reminder = std::dynamic_pointer_cast<JXK7SettingMessageReminderData>(setting);
        read.emplace_back(reminder->reminderType, reminder->enable);
    }
    EXPECT_EQ(read, (std::vector<std::pair<unsigned, bool>> { { 2, true }, { 1, false }, { 4, true }, { 5, true }, { 9, false } }));

    // An array is no reminder record and gives no list at all, while an object without content
    // gives an empty list. Callers have to tell these two results apart.
    EXPECT_FALSE(QVSettingUtil::msgRemindersWithJsonObj(Value::array()));
    EXPECT_TRUE(QVSettingUtil::msgRemindersWithJsonObj(Value::object())->empty());
    // Message reminders have no single default object, just like the unknown code 4, so callers
    // must expect null here.
    EXPECT_FALSE(QVSettingUtil::getDefaultDataWithSettingType(JXK7SettingMessageReminderData::kSettingType));
    EXPECT_FALSE(QVSettingUtil::getDefaultDataWithSettingType(4));
    EXPECT_TRUE(std::dynamic_pointer_cast<JXK7SettingNoDisturbData>(QVSettingUtil::getDefaultDataWithSettingType(JXK7SettingNoDisturbData::kSettingType)));
}

TEST_F(SettingStorageTest, SettingFromJsonObjectOrText)
{
    // The same call takes JSON text or a parsed object. The stored key isOpen fills the field
    // enable, so the JSON names and the member names are not interchangeable.
    auto fromText = std::dynamic_pointer_cast<JXK7SettingNoDisturbData>(QVSettingUtil::settingDataWithType(JXK7SettingNoDisturbData::kSettingType, R"({"isOpen": true, "endHour": 6})"));
    ASSERT_TRUE(fromText);
    EXPECT_TRUE(fromText->enable);
    EXPECT_EQ(fromText->endHour, 6);
    auto fromObject = std::dynamic_pointer_cast<JXK7SettingNoDisturbData>(QVSettingUtil::settingDataWithType(JXK7SettingNoDisturbData::kSettingType, Value { { "endHour", 7 } }));
    ASSERT_TRUE(fromObject);
    EXPECT_EQ(fromObject->endHour, 7);
    // The type is what fails here: an empty object is valid input, but code 4 has no setting class
    // to build from it.
    EXPECT_FALSE(QVSettingUtil::settingDataWithType(4, Value::object()));
}
