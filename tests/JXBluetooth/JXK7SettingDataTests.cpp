/*
 * Checks the setting classes on their own, without a simulator: how a numeric code leads to a
 * class, how each class turns into JSON and back, and which values a new object starts with. Most
 * tests create a setting, feed it JSON through setWithJSON() and compare either its fields or what
 * toJSON() writes. Reading has to cope with values of the wrong kind, and several tests preset a
 * field so that "set to zero" and "left alone" can be told apart. The last test ties the default
 * values to the ranges that a user can pick from.
 */
#include "JXBluetooth/JXDeviceSettingClass.h"
#include "JXBluetooth/JXK7SettingCustomScreenData.h"
#include "JXBluetooth/JXK7SettingCustomSportHRSectionReminderData.h"
#include "JXBluetooth/JXK7SettingEncourageTargetData.h"
#include "JXBluetooth/JXK7SettingEventRemindData.h"
#include "JXBluetooth/JXK7SettingHRSectionData.h"
#include "JXBluetooth/JXK7SettingNightModeData.h"
#include "JXBluetooth/JXK7SettingNoDisturbData.h"
#include "JXBluetooth/JXK7SettingSedentaryReminderData.h"
#include "JXBluetooth/JXK7SettingSmartHRDetectionData.h"
#include "JXBluetooth/JXK7SettingSwimParamsData.h"
#include "JXBluetooth/JXK7SettingUnitData.h"

#include <gtest/gtest.h>

namespace {

// Goes from the code to the class description and lets that create the object. The result is null
// when the code has no class, and also when the class is not a setting, so the table tests assert
// on it first.
std::shared_ptr<JXDeviceSettingProtocol> makeSetting(unsigned code)
{
    const ClassInfo* info = jx_deviceSettingClass(code);
    return info ? std::dynamic_pointer_cast<JXDeviceSettingProtocol>(info->make()) : nullptr;
}

}

TEST(JXK7SettingData, EveryCodeHasItsClassAndNoOtherCodeHasOne)
{
    struct Case {
        unsigned code;
        const char* className;
    };
    const Case cases[] = {
        { 110, "JXK7SettingSedentaryReminderData" },
        { 113, "JXK7SettingHRSectionData" },
        { 118, "JXK7SettingSmartHRDetectionData" },
        { 119, "JXK7SettingNightModeData" },
        { 120, "JXK7SettingUnitData" },
        { 121, "JXK7SettingTimeModeData" },
        { 122, "JXK7SettingWristHabitData" },
        { 125, "JXK7SettingScreenDirectionData" },
        { 126, "JXK7SettingCustomScreenData" },
        { 161, "JXK7SettingDialTypeData" },
        { 163, "JXK7SettingEventRemindData" },
        { 165, "JXK7SettingEncourageTargetData" },
        { 168, "JXK7SettingCustomSportHRSectionReminderData" },
        { 170, "JXK7SettingLanguageData" },
        { 172, "JXK7SettingSwimParamsData" },
        { 179, "JXK7SettingNoDisturbData" },
        { 182, "JXK7SettingMessageReminderData" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const ClassInfo* info = jx_deviceSettingClass(c.code);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name(), c.className);
        // Looking up by name and by code must lead to the same ClassInfo object, not just to an
        // equal name.
        EXPECT_EQ(NSClassFromString(c.className), info);
        auto setting = makeSetting(c.code);
        ASSERT_NE(setting, nullptr);
        // Closes the circle: the object made from a code reports that same code.
        EXPECT_EQ(setting->settingType(), c.code);
    }
    for (unsigned code : { 0u, 4u, 111u, 123u, 166u, 4100u, 1048576u })
        EXPECT_EQ(jx_deviceSettingClass(code), nullptr) << code;
}

// Each class reads back exactly the JSON it writes, under the keys the store and the server use.
TEST(JXK7SettingData, JSONFormsUseTheStoredKeysBothWays)
{
    struct Case {
        unsigned code;
        Value json;
    };
    // A row must list every key its class writes, or the comparison after reading fails. Some
    // values probe the field widths: 280 and 300 do not fit in 8 bits, and 1750000000123 does not
    // fit in 32.
    const Case cases[] = {
        { 110, { { "enable", true }, { "startHour", 9 }, { "startMin", 30 }, { "endHour", 18 }, { "endMin", 15 }, { "sedentaryTime", 45 }, { "weeks", "1111100" } } },
        { 113, { { "age", 33 }, { "section1Min", 90 }, { "section1Max", 120 }, { "section2Min", 121 }, { "section2Max", 150 }, { "section3Min", 151 }, { "section3Max", 280 } } },
        { 118, { { "type", 2 } } },
        { 119, { { "open", true }, { "startHour", 22 }, { "startMinute", 5 }, { "endHour", 6 }, { "endMinute", 45 } } },
        { 120, { { "unit", 1 } } },
        { 121, { { "type", 1 } } },
        { 122, { { "type", 1 } } },
        { 125, { { "type", 1 } } },
        { 161, { { "type", 3 } } },
        { 163, { { "index", 2 }, { "enable", true }, { "label", "闹钟 2" }, { "startHour", 7 }, { "startMin", 30 }, { "shockTime", 30 }, { "weeks", "1000001" }, { "ringTime", 1750000000123 } } },
        { 165, { { "isOpen", true }, { "type", 2 }, { "value", 1500 } } },
        { 168, { { "enable", true }, { "minHr", 60 }, { "maxHr", 300 } } },
        { 170, { { "languageCode", 5 } } },
        { 172, { { "poolLength", 50 } } },
        { 179, { { "isOpen", true }, { "isRaise", true }, { "startHour", 23 }, { "startMinute", 0 }, { "endHour", 7 }, { "endMinute", 30 } } },
        { 182, { { "reminderType", 255 }, { "enable", true }, { "appId", "org.example.chat" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto setting = makeSetting(c.code);
        ASSERT_NE(setting, nullptr);
        setting->setWithJSON(c.json);
        EXPECT_EQ(setting->toJSON(), c.json);
        // Compares the number of keys with a row that sets them all, so a class may not leave out
        // fields that still have their default values.
        EXPECT_EQ(makeSetting(c.code)->toJSON().size(), c.json.size()) << "a fresh object writes the same keys";
    }
}

TEST(JXK7SettingData, NoDisturbRenamesItsSwitchesAndLeavesTheHeaderOut)
{
    JXK7SettingNoDisturbData noDisturb;
    noDisturb.enable = true;
    // The two switches get opposite values, so mixing up their keys would be noticed.
    noDisturb.isEnableRaise = false;
    noDisturb.cmd = 77;
    noDisturb.pageIndex = 3;
    Value json = noDisturb.toJSON();
    EXPECT_EQ(json["isOpen"], true);
    EXPECT_EQ(json["isRaise"], false);
    // The first two are member names that JSON replaces with isOpen and isRaise; the other three
    // belong to the header.
    for (const char* key : { "enable", "isEnableRaise", "cmd", "cmdVersion", "pageIndex" })
        EXPECT_FALSE(json.contains(key)) << key;

    JXK7SettingNoDisturbData read;
    read.setWithJSON(json);
    EXPECT_TRUE(read.enable);
    EXPECT_FALSE(read.isEnableRaise);
    // The 77 from the first object must not travel along; the new object keeps the command it was
    // created with.
    EXPECT_EQ(read.cmd, JXK7SettingNoDisturbData::kSettingType) << "the header does not come from JSON";
}

TEST(JXK7SettingData, WeekStringsAndRepeatMasks)
{
    JXK7SettingSedentaryReminderData sedentary;
    // The lowest bit is the first character: bits 0 and 2 give "1010000".
    sedentary.repeatFlag = 0b101;
    EXPECT_EQ(sedentary.toJSON()["weeks"], "1010000");
    sedentary.repeatFlag = 0xFF;
    EXPECT_EQ(sedentary.toJSON()["weeks"], "1111111") << "only the seven weekdays are written";

    struct Case {
        Value weeks;
        std::uint8_t repeatFlag;
    };
    // Characters 5 and 6 of "0000011" set bits 5 and 6, which is 0b1100000. Of nine characters the
    // first eight count, giving 0xFF. Y, y, T and t count as set just like 1, so "YtyT0" gives
    // 0b1111. A number or null is not a week string and gives 0.
    const Case cases[] = {
        { "0000011", 0b1100000 },
        { "111111111", 0xFF },
        { "YtyT0", 0b1111 },
        { "", 0 },
        { 127, 0 },
        { nullptr, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weeks.dump());
        JXK7SettingSedentaryReminderData read;
        // Starting from a mixed pattern shows that an unusable value clears the mask instead of
        // leaving the old one.
        read.repeatFlag = 0x55;
        read.setWithJSON({ { "weeks", c.weeks } });
        EXPECT_EQ(read.repeatFlag, c.repeatFlag);
        // The alarm class has to read weeks by the same rules.
        JXK7SettingEventRemindData alarm;
        alarm.setWithJSON({ { "weeks", c.weeks } });
        EXPECT_EQ(alarm.repeatFlag, c.repeatFlag);
    }
}

TEST(JXK7SettingData, AlarmKeepsItsDeviceOnlyFieldsOutOfJSON)
{
    JXK7SettingEventRemindData alarm;
    alarm.vibrationType = 3;
    alarm.vibrationLevel1 = 9;
    Value json = alarm.toJSON();
    EXPECT_EQ(json["label"], "") << "an alarm without text writes an empty label";
    // The first three exist for the device alone. The others are member names whose values appear
    // in JSON under label, startHour and startMin.
    for (const char* key : { "vibrationType", "vibrationLevel1", "vibrationLevel2", "des", "hour", "minute" })
        EXPECT_FALSE(json.contains(key)) << key;

    JXK7SettingEventRemindData read;
    // Both numbers are too large for their 8-bit fields: 300 - 256 = 44 and 263 - 256 = 7.
    read.setWithJSON({ { "index", 300 }, { "startHour", 263 } });
    EXPECT_EQ(read.index, 44) << "low 8 bits";
    EXPECT_EQ(read.hour, 7);
}

TEST(JXK7SettingData, CustomScreenWritesSwitchesShownFirstAndReadsThemInOrder)
{
    JXK7SettingCustomScreenData screens;
    // Deliberately out of order, to show that writing sorts the shown pages.
    screens.listPage = { 5, 1 };
    Value json = screens.toJSON();
    const Value& content = json["content"];
    ASSERT_EQ(content.size(), 30u);
    std::vector<unsigned> types;
    for (const auto& entry : content)
        types.push_back(entry["type"].get<unsigned>());
    // The shown pages 1 and 5 come first, then the remaining ones from 0 to 29 in ascending order,
    // 30 in total.
    std::vector<unsigned> expected { 1, 5, 0, 2, 3, 4 };
    for (unsigned type = 6; type < 30; ++type)
        expected.push_back(type);
    EXPECT_EQ(types, expected);
    EXPECT_EQ(content[0]["state"], true);
    EXPECT_EQ(content[1]["state"], true);
    EXPECT_EQ(content[2]["state"], false);

    JXK7SettingCustomScreenData read;
    read.setWithJSON(json);
    // The order 5, 1 is not kept: after one round trip the list is 1, 5.
    EXPECT_EQ(read.listPage, (std::vector<unsigned> { 1, 5 }));

    // Of the four entries one remains: 7 is not an object, type 4 is switched off and the last has
    // no type. A state of 1 counts as on, just like true.
    read.setWithJSON({ { "content", Value::array({ 7, { { "type", 9 }, { "state", 1 } }, { { "type", 4 }, { "state", false } }, { { "state", true } } }) } });
    EXPECT_EQ(read.listPage, (std::vector<unsigned> { 9 })) << "non-dictionaries, switched-off and typeless entries are skipped";
    // Content that is not an array empties the list; the 9 from the previous read must not stay.
    read.setWithJSON({ { "content", "1,2" } });
    EXPECT_TRUE(read.listPage.empty());
}

// Stored and server JSON is outside input: odd values convert the way the platform reads
// numbers, and what cannot convert leaves the field alone, without throwing.
TEST(JXK7SettingData, ReadingIsLenientAboutValueKinds)
{
    struct Case {
        Value unit;
        std::uint8_t expected;
    };
    // Fractions are cut off, so 2.9 gives 2, and large numbers keep their low 8 bits, so 258 gives
    // 2. Text without a number converts to 0, whereas null, objects and arrays do not convert at
    // all and leave the 7.
    const Case cases[] = {
        { "1", 1 },
        { 2.9, 2 },
        { true, 1 },
        { 258, 2 },
        { "imperial", 0 },
        { nullptr, 7 },
        { Value::object(), 7 },
        { Value::array({ 1 }), 7 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit.dump());
        JXK7SettingUnitData unit;
        // A start value that no conversion in the table produces, so a 7 afterwards means the
        // field was not touched.
        unit.unit = 7;
        unit.setWithJSON({ { "unit", c.unit } });
        EXPECT_EQ(unit.unit, c.expected);
    }

    JXK7SettingCustomSportHRSectionReminderData warning;
    warning.setWithJSON({ { "enable", "1" }, { "minHr", "80" } });
    EXPECT_TRUE(warning.enable);
    EXPECT_EQ(warning.minHr, 80);
    warning.setWithJSON({ { "enable", 0 } });
    EXPECT_FALSE(warning.enable);

    // Here the whole input is of the wrong kind. The text "{}" belongs in this list too: it is a
    // string and is not parsed as JSON.
    for (const Value& notAnObject : { Value(), Value("{}"), Value::array({ 1, 2 }), Value(5) }) {
        for (unsigned code : { 110u, 126u, 163u, 179u }) {
            auto setting = makeSetting(code);
            Value before = setting->toJSON();
            setting->setWithJSON(notAnObject);
            EXPECT_EQ(setting->toJSON(), before) << code << " " << notAnObject.dump();
        }
    }
}

TEST(JXK7SettingData, CopyIsIndependentOfTheOriginal)
{
    JXK7SettingEventRemindData alarm;
    alarm.index = 3;
    alarm.des = "run";
    // Not part of the JSON form, so a copy made by writing and reading JSON would lose it.
    alarm.vibrationType = 2;
    alarm.cmdVersion = 4;
    auto copy = std::dynamic_pointer_cast<JXK7SettingEventRemindData>(alarm.copy());
    ASSERT_NE(copy, nullptr);
    // Changed after the copy was taken; shared data would show up in the checks below.
    alarm.des = "swim";
    alarm.index = 4;
    EXPECT_EQ(copy->des, "run");
    EXPECT_EQ(copy->index, 3);
    EXPECT_EQ(copy->vibrationType, 2);
    EXPECT_EQ(copy->cmdVersion, 4);
}

// What a band has out of the box is what the setting screens show before the user sets
// anything: every value must be one the screens can show and offer.
TEST(JXK7SettingData, ANewBandsSettingsAreUsableValues)
{
    JXK7SettingNightModeData night;
    // Compares minutes since midnight and rejects equal times only, since a night may run past
    // midnight: 22:05 to 6:45 is 1325 to 405.
    EXPECT_NE(night.startHour * 60 + night.startMinute, night.endHour * 60 + night.endMinute) << "an empty night";
    JXK7SettingNoDisturbData quiet;
    EXPECT_NE(quiet.startHour * 60 + quiet.startMinute, quiet.endHour * 60 + quiet.endMinute) << "an empty quiet period";

    JXK7SettingCustomSportHRSectionReminderData warning;
    EXPECT_GE(warning.minHr, 20);
    EXPECT_LT(warning.minHr, warning.maxHr);
    EXPECT_LE(warning.maxHr, 220) << "no one reaches a higher rate";

    JXK7SettingEncourageTargetData goal;
    EXPECT_GE(goal.targetType, 1);
    EXPECT_LE(goal.targetType, 3);
    EXPECT_GE(goal.value, 1);
    EXPECT_LE(goal.value, 3000) << "a value the goal wheel offers";

    JXK7SettingHRSectionData zones;
    EXPECT_GE(zones.age, 10);
    EXPECT_LE(zones.age, 99);
    // Each zone must have some width, and the next may start at the earliest where the one before
    // ends. Zones of 90 to 120, 121 to 150 and 151 to 280 would pass.
    EXPECT_LT(zones.section1Min, zones.section1Max);
    EXPECT_LE(zones.section1Max, zones.section2Min);
    EXPECT_LT(zones.section2Min, zones.section2Max);
    EXPECT_LE(zones.section2Max, zones.section3Min);
    EXPECT_LT(zones.section3Min, zones.section3Max);

    JXK7SettingSwimParamsData pool;
    EXPECT_EQ(pool.length % 2, 0) << "the pool wheel offers even lengths";
    EXPECT_GE(pool.length, 2);

    JXK7SettingSedentaryReminderData sitting;
    EXPECT_GT(sitting.eachTimeAlert, 0);
    EXPECT_NE(sitting.repeatFlag, 0);
    // Unlike the night and quiet periods, this one has to start and end on the same day, with the
    // start in an earlier hour.
    EXPECT_LT(sitting.startHour, sitting.endHour);

    JXK7SettingSmartHRDetectionData monitoring;
    EXPECT_LE(monitoring.mode, 2u);
    EXPECT_NE(monitoring.mode, 0u) << "a tracker measures the heart rate from the start";

    JXK7SettingCustomScreenData pages;
    // Ends the test on an empty list, because front() would be undefined there.
    ASSERT_FALSE(pages.listPage.empty());
    EXPECT_EQ(pages.listPage.front(), 0u) << "the time comes first";
    // Page 29 is the last one that the JSON form of the screens lists.
    for (unsigned page : pages.listPage)
        EXPECT_LE(page, 29u);
}
