/*
 * Pins the JSON form of the setting value models, which yy_modelToJSONObject writes and
 * yy_modelSetWithDictionary reads. A table of filled models is written, compared with literal JSON
 * and read back into fresh objects; further tests cover unset texts, alarm identifiers, the second
 * name of the night-mode switch, list elements and descriptions. The last test compares these keys
 * with those of the band's own setting objects, because JSON written by one side is read by the
 * other. Renaming a property therefore changes the stored format, not just the code.
 */
#include "JXBluetooth/JXDeviceSettingClass.h"
#include "JXBluetooth/JXK7SettingNightModeData.h"
#include "JXBluetooth/JXK7SettingSedentaryReminderData.h"
#include "QVDeviceManager/Interface/Model/Setting/AlarmClockCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/DeviceUnitCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/DeviceUserInfo.h"
#include "QVDeviceManager/Interface/Model/Setting/EncourageCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/HMSplashesCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/HeartRateCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/HeartrateSwitchCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/MessageReminderCfgAry.h"
#include "QVDeviceManager/Interface/Model/Setting/NightModeCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/NoDisturbModeCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/QVEAutomaticSportstypeCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/QVEDialModelCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/QVEHRRemindCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/QVEHRSection.h"
#include "QVDeviceManager/Interface/Model/Setting/QVEScaleTargetCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/QVEScaleUserInfoCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/QVESportHRSectionCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/QVESportsInfoCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/QVESwimmingInfoCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/QVEWeatherData.h"
#include "QVDeviceManager/Interface/Model/Setting/QVSportItemsCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/ScreenContentCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/ScreenDirectionCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/SedentaryCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/StepTargetCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/TimeFormatCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/WearStateCfg.h"
#include "QVDeviceManager/Interface/Model/Setting/WiFiCfg.h"
#include "YYModel/NSObject+YYModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

namespace {

// One value model: its JSON from a filled model, and the JSON of a fresh model read from it.
struct ModelCase {
    // The two functions hide the model's class, so that models of unrelated types fit into one
    // table.
    std::string name;
    std::function<Value()> write;
    std::function<Value(const Value&)> readBack;
};

// The write function keeps its own copy of the filled model. The read function never sees that
// copy: it starts from a default M, so a value that is neither in the JSON nor a default cannot
// turn up in its result.
template<typename M>
ModelCase modelCase(std::string name, M filled)
{
    return {
        std::move(name),
        [filled] { return yy_modelToJSONObject(filled); },
        [](const Value& json) {
            M read;
            EXPECT_TRUE(yy_modelSetWithDictionary(read, json));
            return yy_modelToJSONObject(read);
        },
    };
}

std::set<std::string> keysOf(const Value& object)
{
    std::set<std::string> keys;
    for (const auto& item : object.items())
        keys.insert(item.key());
    return keys;
}

// Booleans, numbers and texts are told apart in the stored JSON; integer signedness is not.
std::string jsonKind(const Value& value)
{
    if (value.is_boolean())
        return "Boolean";
    if (value.is_number())
        return "number";
    if (value.is_string())
        return "text";
    return value.is_array() ? "list" : value.is_object() ? "dictionary" : "null";
}

} // namespace

// Every value model writes one key per property, under the property's name, with Booleans as
// JSON Booleans and numbers as numbers, and reads the same JSON back to the same values.
TEST(SettingValueModels, WriteTheirPropertyNamesAndReadThemBack)
{
    // Models with unset texts or lists are mostly filled field by field here. Those built in
    // braces in the table below depend on the order in which their members are declared, so
    // reordering members changes what a row means.
    AlarmClockCfg alarm;
    alarm.index = 3;
    alarm.enable = true;
    alarm.weeks = "1000001";
    alarm.startHour = 7;
    alarm.startMin = 30;
    alarm.shockTime = 20;
    alarm.label = "起床";
    // This value needs more than 32 bits, so a narrower field would not bring it back intact.
    alarm.ringTime = 1750000000123;
    alarm.clockUuid = "0123456789ABCDEF0123456789ABCDEF";
    alarm.clockType = 2;
    MessageReminderCfgAry reminders;
    reminders.items = { { true, 5 }, { false, 254 } };
    QVEWeatherData weather;
    weather.updateTime = 1750000000;
    weather.where = "深圳";
    weather.weatherModels = { { 1, -3, 12, 55, 30 }, { 4, 20, 28, 101, 80 } };
    QVSportItemsCfg sports;
    sports.items = { { 7, true }, { 9, false } };
    ScreenContentCfg screens;
    screens.content = { { 1, true }, { 0, false } };
    SedentaryCfg sedentary { true, 9, 0, 18, 30, 45, "1111100" };
    WiFiCfg wifi;
    wifi.ssid = "home";

    struct Case {
        ModelCase model;
        Value json;
    };
    // Some values are picked for their edges. The float 0.1f widened to double is about
    // 0.1000000015, which is not the 0.1 expected, so the writer has to give the short decimal
    // form. The id 4000000001 is above 2147483647, the signed 32-bit limit. The order in braces
    // differs between similar classes: HeartRateCfg takes its end time first and its switch last,
    // HMSplashesCfg its switch first and then the start time.
    const Case cases[] = {
        { modelCase("AlarmClockCfg", alarm),
            { { "index", 3 }, { "enable", true }, { "weeks", "1000001" }, { "startHour", 7 }, { "startMin", 30 }, { "shockTime", 20 },
                { "label", "起床" }, { "ringTime", 1750000000123 }, { "clockUuid", "0123456789ABCDEF0123456789ABCDEF" }, { "clockType", 2 } } },
        { modelCase("DeviceUnitCfg", DeviceUnitCfg { 1 }), { { "unit", 1 } } },
        { modelCase("DeviceUserInfo", DeviceUserInfo { 60.5f, 172, 33, 1, 4000000001 }),
            { { "weight", 60.5 }, { "height", 172 }, { "age", 33 }, { "sex", 1 }, { "id_p", 4000000001 } } },
        { modelCase("EncourageCfg", EncourageCfg { 8000, 1, true, 0.1f, 8000, 320.5f, 5.25f }),
            { { "steps", 8000 }, { "type", 1 }, { "isOpen", true }, { "value", 0.1 }, { "stepNum", 8000 }, { "caloriesNum", 320.5 }, { "distanceNum", 5.25 } } },
        { modelCase("HeartRateCfg", HeartRateCfg { 20, 15, 8, 45, true }),
            { { "endHour", 20 }, { "endMin", 15 }, { "startHour", 8 }, { "startMin", 45 }, { "enable", true } } },
        { modelCase("HeartrateSwitchCfg", HeartrateSwitchCfg { 2 }), { { "type", 2 } } },
        { modelCase("HMSplashesCfg", HMSplashesCfg { true, 6, 0, 22, 30 }),
            { { "enable", true }, { "startHour", 6 }, { "startMin", 0 }, { "endHour", 22 }, { "endMin", 30 } } },
        { modelCase("QVEAutomaticSportstypeCfg", QVEAutomaticSportstypeCfg { 4, true }), { { "automaticSportstype", 4 }, { "isOpen", true } } },
        { modelCase("QVEDialModelCfg", QVEDialModelCfg { 3 }), { { "type", 3 } } },
        { modelCase("QVEHRRemindCfg", QVEHRRemindCfg { 180, 50, true }), { { "heartRateMax", 180 }, { "heartRateMin", 50 }, { "isOpen", true } } },
        { modelCase("QVEHRSection", QVEHRSection { 100, 140 }), { { "min", 100 }, { "max", 140 } } },
        { modelCase("QVEScaleTargetCfg", QVEScaleTargetCfg { 2, 1, 65.5 }), { { "userNumber", 2 }, { "targetType", 1 }, { "targetWeight", 65.5 } } },
        { modelCase("QVEScaleUserInfoCfg", QVEScaleUserInfoCfg { 1, 0, 40, 165, 2, 3, 58.25 }),
            { { "userNumber", 1 }, { "gender", 0 }, { "age", 40 }, { "height", 165 }, { "peopleType", 2 }, { "sportLevel", 3 }, { "weight", 58.25 } } },
        { modelCase("QVESportHRSectionCfg", QVESportHRSectionCfg { 110, 170 }), { { "min", 110 }, { "max", 170 } } },
        { modelCase("QVESportsInfoCfg", QVESportsInfoCfg { 12, 5000 }), { { "speed", 12 }, { "distance", 5000 } } },
        { modelCase("QVESwimmingInfoCfg", QVESwimmingInfoCfg { 25 }), { { "poolLength", 25 } } },
        { modelCase("QVEWeatherData", weather),
            { { "updateTime", 1750000000 }, { "where", "深圳" },
                { "weatherModels",
                    { { { "type", 1 }, { "temperatureOne", -3 }, { "temperatureTwo", 12 }, { "AQI", 55 }, { "pm25", 30 } },
                        { { "type", 4 }, { "temperatureOne", 20 }, { "temperatureTwo", 28 }, { "AQI", 101 }, { "pm25", 80 } } } } } },
        { modelCase("QVSportItemsCfg", sports), { { "items", { { { "type", 7 }, { "state", true } }, { { "type", 9 }, { "state", false } } } } } },
        { modelCase("MessageReminderCfgAry", reminders),
            { { "items", { { { "enable", true }, { "type", 5 } }, { { "enable", false }, { "type", 254 } } } } } },
        { modelCase("NightModeCfg", NightModeCfg { true, 22, 0, 7, 15 }),
            { { "isOpen", true }, { "startHour", 22 }, { "startMinute", 0 }, { "endHour", 7 }, { "endMinute", 15 } } },
        { modelCase("NoDisturbModeCfg", NoDisturbModeCfg { true, false, 23, 30, 6, 45 }),
            { { "isOpen", true }, { "isRaise", false }, { "startHour", 23 }, { "startMinute", 30 }, { "endHour", 6 }, { "endMinute", 45 } } },
        { modelCase("ScreenContentCfg", screens), { { "content", { { { "type", 1 }, { "state", true } }, { { "type", 0 }, { "state", false } } } } } },
        { modelCase("ScreenDirectionCfg", ScreenDirectionCfg { 1 }), { { "type", 1 } } },
        { modelCase("SedentaryCfg", sedentary),
            { { "enable", true }, { "startHour", 9 }, { "startMin", 0 }, { "endHour", 18 }, { "endMin", 30 }, { "sedentaryTime", 45 }, { "weeks", "1111100" } } },
        { modelCase("StepTargetCfg", StepTargetCfg { 10000 }), { { "step", 10000 } } },
        { modelCase("TimeFormatCfg", TimeFormatCfg { 1 }), { { "type", 1 } } },
        { modelCase("WearStateCfg", WearStateCfg { 1 }), { { "type", 1 } } },
        { modelCase("WiFiCfg", wifi), { { "ssid", "home" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model.name);
        Value written = c.model.write();
        EXPECT_EQ(written, c.json) << written.dump();
        // Looks at the top-level keys; the elements of nested lists are covered by the comparison
        // above. Naming the kinds tells a wrong type from a wrong value when a row fails.
        for (const auto& [key, value] : c.json.items())
            EXPECT_EQ(jsonKind(written[key]), jsonKind(value)) << key;
        // Reads the literal JSON, not what was just written, so that a mistake made alike in
        // writing and reading cannot cancel itself out.
        EXPECT_EQ(c.model.readBack(c.json), c.json);
    }
}

// Texts that were never set are nil and write no key; a fresh alarm has no slot yet.
TEST(SettingValueModels, UnsetTextsWriteNoKeyAndAFreshAlarmHasNoSlot)
{
    AlarmClockCfg alarm;
    EXPECT_EQ(alarm.index, -1);
    Value json = yy_modelToJSONObject(alarm);
    EXPECT_EQ(json["index"], -1);
    // Unset is not the same as empty: an unset text leaves its key out altogether, while an empty
    // one is written, which the key comparison at the end relies on.
    for (const char* key : { "weeks", "label", "clockUuid" })
        EXPECT_FALSE(json.contains(key)) << key;
    EXPECT_FALSE(yy_modelToJSONObject(WiFiCfg {}).contains("ssid"));
    EXPECT_FALSE(yy_modelToJSONObject(SedentaryCfg {}).contains("weeks"));
}

TEST(SettingValueModels, AlarmIdentifierIsItsOwnOrAFreshOneThatIsNotKept)
{
    AlarmClockCfg alarm;
    alarm.clockUuid = "kept-uuid";
    EXPECT_EQ(alarm.uuidString(), "kept-uuid");

    // An empty identifier counts as none, just like an unset one.
    for (std::optional<std::string> none : { std::optional<std::string>(), std::optional<std::string>("") }) {
        alarm.clockUuid = none;
        std::string first = alarm.uuidString();
        EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{32}"))) << first;
        EXPECT_NE(alarm.uuidString(), first) << "a new identifier on every call";
        // The call leaves the model unchanged, so a caller that needs a lasting identifier has to
        // store the returned text itself.
        EXPECT_EQ(alarm.clockUuid, none);
    }
}

TEST(SettingValueModels, NightModeAnswersToOpenAsWell)
{
    NightModeCfg cfg;
    cfg.setOpen(true);
    EXPECT_TRUE(cfg.isOpen);
    EXPECT_TRUE(cfg.open());

    struct Case {
        Value json;
        bool isOpen;
    };
    // When both names are present isOpen wins, as the fourth row shows: isOpen false with open
    // true gives false. The model is set to true before each read, so the last row, with neither
    // name, shows that a dictionary without the switch leaves the old value alone.
    const Case cases[] = {
        { { { "open", true } }, true },
        { { { "open", 1 } }, true },
        { { { "isOpen", true }, { "open", false } }, true },
        { { { "isOpen", false }, { "open", true } }, false },
        { { { "startHour", 22 } }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.dump());
        NightModeCfg read;
        read.isOpen = true;
        ASSERT_TRUE(yy_modelSetWithDictionary(read, c.json));
        EXPECT_EQ(read.isOpen, c.isOpen);
    }

    // The band's own night-mode form, as stored under "NightModeCfg", reads into the model.
    JXK7SettingNightModeData band;
    // The switch has another name here, enable, yet it must arrive as isOpen; the hour and minute
    // have to land in the fields of the same name.
    band.enable = true;
    band.startHour = 21;
    band.endMinute = 40;
    NightModeCfg stored;
    ASSERT_TRUE(yy_modelSetWithDictionary(stored, band.toJSON()));
    EXPECT_TRUE(stored.isOpen);
    EXPECT_EQ(stored.startHour, 21u);
    EXPECT_EQ(stored.endMinute, 40u);
}

// A list's elements are models of the element class; elements that cannot become one are dropped.
TEST(SettingValueModels, ListsReadTheirElementClass)
{
    MessageReminderCfgAry reminders;
    // Of the four elements the text and the number are dropped, which leaves two. The last one
    // holds its values as texts, and they are converted: "0" becomes false and "12" becomes 12.
    ASSERT_TRUE(yy_modelSetWithJSON(reminders, std::string(R"({"items":[{"enable":true,"type":9},"junk",7,{"enable":"0","type":"12"}]})")));
    ASSERT_EQ(reminders.items.size(), 2u);
    EXPECT_TRUE(reminders.items[0].enable);
    EXPECT_EQ(reminders.items[0].type, 9u);
    EXPECT_FALSE(reminders.items[1].enable);
    EXPECT_EQ(reminders.items[1].type, 12u);

    ScreenContentCfg screens;
    // A text where a list belongs does not make the read fail; the call still returns true and the
    // list stays empty.
    ASSERT_TRUE(yy_modelSetWithDictionary(screens, { { "content", "not a list" } }));
    EXPECT_TRUE(screens.content.empty());
}

TEST(SettingValueModels, Descriptions)
{
    QVEWeatherData weather;
    weather.updateTime = 1750000000;
    // An empty list still prints its brackets on two lines, so this is checked before the list is
    // filled.
    EXPECT_EQ(weather.description(), "updateTime=1750000000,weatherModels=(\n)");
    weather.weatherModels = { { 1, -3, 12, 55, 30 }, { 4, 20, 28, 101, 80 } };

    struct Case {
        std::string description;
        std::string expected;
    };
    // Booleans print as 1 or 0. The weather element leaves out pm25, so the 30 passed in does not
    // show up. In the list each element has a line of its own, indented by four spaces, with a
    // comma after every one but the last.
    const Case cases[] = {
        { QVEAutomaticSportstypeCfg { 4, true }.description(), "automaticSportstype=4,isOpen=1" },
        { QVEAutomaticSportstypeCfg { 0, false }.description(), "automaticSportstype=0,isOpen=0" },
        { QVEFutureWeatherModel { 1, -3, 12, 55, 30 }.description(), "type=1,temperatureOne=-3,temperatureTwo=12,AQI=55" },
        { weather.description(),
            "updateTime=1750000000,weatherModels=(\n    type=1,temperatureOne=-3,temperatureTwo=12,AQI=55,\n"
            "    type=4,temperatureOne=20,temperatureTwo=28,AQI=101\n)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.description, c.expected);
}

// What a band's setting object writes is filed under the storage class of its code, so the
// storage model must know every key the band's form uses.
TEST(SettingValueModels, BandFormsUseTheKeysOfTheirStorageModels)
{
    AlarmClockCfg alarm;
    // Unset texts would write no key, so they are set to empty texts to make the storage model
    // show its full set of keys.
    alarm.weeks = alarm.label = alarm.clockUuid = "";
    SedentaryCfg sedentary;
    sedentary.weeks = "";

    struct Case {
        unsigned code;
        Value storageModel;
        // True asks for identical key sets. False asks only that the storage model knows each key
        // of the band's form and lets it have more, as for the alarm (163) and the target (165).
        bool sameKeys;
    };
    const Case cases[] = {
        { 110, yy_modelToJSONObject(sedentary), true },
        { 118, yy_modelToJSONObject(HeartrateSwitchCfg {}), true },
        { 121, yy_modelToJSONObject(TimeFormatCfg {}), true },
        { 122, yy_modelToJSONObject(WearStateCfg {}), true },
        { 125, yy_modelToJSONObject(ScreenDirectionCfg {}), true },
        { 126, yy_modelToJSONObject(ScreenContentCfg {}), true },
        { 161, yy_modelToJSONObject(QVEDialModelCfg {}), true },
        { 163, yy_modelToJSONObject(alarm), false },
        { 165, yy_modelToJSONObject(EncourageCfg {}), false },
        { 172, yy_modelToJSONObject(QVESwimmingInfoCfg {}), true },
        { 179, yy_modelToJSONObject(NoDisturbModeCfg {}), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The class is used without a null check, so a row may only name a code that has one. The
        // cast gives null if the object made is not a device setting, and the assertion below
        // catches that.
        auto band = std::dynamic_pointer_cast<JXDeviceSettingProtocol>(jx_deviceSettingClass(c.code)->make());
        ASSERT_NE(band, nullptr);
        // The band object is fresh and unfilled, so its form has to write its keys for default
        // values too, or the sets would differ.
        std::set<std::string> bandKeys = keysOf(band->toJSON());
        std::set<std::string> storageKeys = keysOf(c.storageModel);
        if (c.sameKeys) {
            EXPECT_EQ(bandKeys, storageKeys);
        } else {
            for (const auto& key : bandKeys)
                EXPECT_TRUE(storageKeys.contains(key)) << key;
        }
    }

    // Values cross over too: a band's long-sit reminder read as its storage model, and back.
    JXK7SettingSedentaryReminderData band;
    // Two fields go by other names in the JSON: startMinute is stored as startMin, and
    // eachTimeAlert as sedentaryTime. The comparison after the read holds only if both sides agree
    // on these keys.
    band.enable = true;
    band.startHour = 8;
    band.startMinute = 15;
    band.endHour = 19;
    band.endMinute = 45;
    band.eachTimeAlert = 50;
    // The lowest bit comes first in the text: bits 0 to 4 are set and 5 and 6 are clear, which
    // gives "1111100", not the order in which the binary literal is written.
    band.repeatFlag = 0b0011111;
    SedentaryCfg stored;
    ASSERT_TRUE(yy_modelSetWithDictionary(stored, band.toJSON()));
    EXPECT_EQ(yy_modelToJSONObject(stored), band.toJSON());
    EXPECT_EQ(stored.weeks, "1111100");
    JXK7SettingSedentaryReminderData back;
    // Closes the circle through the storage model: the text of days must turn back into the same
    // bits, or the two JSON forms would differ.
    back.setWithJSON(yy_modelToJSONObject(stored));
    EXPECT_EQ(back.toJSON(), band.toJSON());
}
