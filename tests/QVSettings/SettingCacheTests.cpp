/*
 * Checks the per-device settings cache that JXDeviceSettingDBUtil keeps in the standard user
 * defaults. Settings built by small factories are saved under a MAC text, filed in one dictionary
 * per device with the setting code as a decimal text key, and read back as a single setting, a
 * list or nothing. Some tests also read or plant the raw dictionary through defaults(), so the
 * stored layout is pinned as well as the decoded objects. The store is shared by the whole
 * process, so tests stay apart by using MAC keys of their own.
 */
#include "JXBluetooth/JXK7SettingEventRemindData.h"
#include "JXBluetooth/JXK7SettingMessageReminderData.h"
#include "JXBluetooth/JXK7SettingNightModeData.h"
#include "JXBluetooth/JXK7SettingNoDisturbData.h"
#include "QVDeviceManager/Interface/DB/JXDeviceSettingDBUtil.h"
#include "foundation/NSUserDefaults.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Setting = QVSettingUtil::Setting;
using Settings = std::vector<Setting>;

// Calls with the same hour give separate objects with equal JSON, so a test can compare a cached
// entry with a freshly built one.
std::shared_ptr<JXK7SettingNoDisturbData> noDisturb(std::uint8_t startHour)
{
    auto setting = std::make_shared<JXK7SettingNoDisturbData>();
    setting->enable = true;
    setting->isEnableRaise = true;
    setting->startHour = startHour;
    setting->endMinute = 30;
    return setting;
}

std::shared_ptr<JXK7SettingMessageReminderData> reminder(unsigned type, bool enable)
{
    auto setting = std::make_shared<JXK7SettingMessageReminderData>();
    setting->reminderType = type;
    setting->enable = enable;
    return setting;
}

std::shared_ptr<JXK7SettingEventRemindData> alarm(std::uint8_t index, std::uint8_t hour)
{
    auto setting = std::make_shared<JXK7SettingEventRemindData>();
    setting->index = index;
    setting->hour = hour;
    setting->repeatFlag = 0b1000001;
    return setting;
}

// A list gives null just as an empty result does, so a non-null answer also proves that the data
// was held as one setting.
Setting single(const QVSettingUtil::SettingData& data)
{
    const Setting* setting = std::get_if<Setting>(&data);
    return setting ? *setting : nullptr;
}

Settings list(const QVSettingUtil::SettingData& data)
{
    const Settings* settings = std::get_if<Settings>(&data);
    return settings ? *settings : Settings();
}

// The cached reminders as (type, enable) pairs, in list order.
std::vector<std::pair<unsigned, bool>> cachedReminders(const std::string& mac)
{
    std::vector<std::pair<unsigned, bool>> pairs;
    for (const auto& setting : list(JXDeviceSettingDBUtil::getConfigsWithMacString(mac, 182))) {
        auto element = std::dynamic_pointer_cast<JXK7SettingMessageReminderData>(setting);
        // ASSERT needs a function that returns void, so a wrong element is reported here and then
        // left out of the pairs.
        EXPECT_NE(element, nullptr);
        if (element)
            pairs.emplace_back(element->reminderType, element->enable);
    }
    return pairs;
}

NSUserDefaults& defaults()
{
    return NSUserDefaults::standardUserDefaults();
}

} // namespace

TEST(SettingTitles, FixedChineseTitlePerSettingType)
{
    struct Case {
        unsigned long code;
        const char* title;
    };
    // The last row is 2^32 + 163: cut to 32 bits it would become 163 and get that code's title, so
    // the code has to be compared at full width. A code without a title gives an empty text.
    const Case cases[] = {
        { 118, "心率监测" }, { 119, "夜间模式" }, { 120, "单位" }, { 121, "时间制式" }, { 122, "佩戴习惯" }, { 125, "屏幕方向" },
        { 126, "自定义屏幕" }, { 161, "表盘样式" }, { 163, "闹钟" }, { 165, "目标设置" }, { 166, "天气" }, { 168, "心率预警" },
        { 170, "语言" }, { 172, "游泳" }, { 179, "勿扰模式" }, { 182, "消息提醒" },
        { 0, "" }, { 4, "" }, { 110, "" }, { 113, "" }, { 162, "" }, { 164, "" }, { 167, "" }, { 169, "" }, { 171, "" },
        { 173, "" }, { 176, "" }, { 178, "" }, { 180, "" }, { 181, "" }, { 4100, "" }, { 4294967296ul + 163, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(JXDeviceSettingDBUtil::titleWithSettingType(c.code), c.title) << c.code;
}

TEST(SettingCache, EntriesOfOneDeviceLiveSideBySideUnderTheirCodes)
{
    JXDeviceSettingDBUtil::saveSettingDatas(Setting(noDisturb(22)), "AA");
    auto night = std::make_shared<JXK7SettingNightModeData>();
    night->enable = true;
    night->startHour = 21;
    JXDeviceSettingDBUtil::saveSettingDatas(Setting(night), "AA");

    // The layout other readers of the user defaults see.
    Value cache = defaults().objectForKey("AA");
    EXPECT_EQ(cache, Value({ { "179", noDisturb(22)->toJSON() }, { "119", night->toJSON() } }));

    auto read = std::dynamic_pointer_cast<JXK7SettingNoDisturbData>(single(JXDeviceSettingDBUtil::getConfigsWithMacString("AA", 179)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->toJSON(), noDisturb(22)->toJSON());
    auto readNight = std::dynamic_pointer_cast<JXK7SettingNightModeData>(single(JXDeviceSettingDBUtil::getConfigsWithMacString("AA", 119)));
    ASSERT_NE(readNight, nullptr);
    EXPECT_EQ(readNight->startHour, 21);

    // Writing a type again replaces only its own entry.
    JXDeviceSettingDBUtil::saveSettingDatas(Setting(noDisturb(23)), "AA");
    EXPECT_EQ(defaults().objectForKey("AA")["179"]["startHour"], 23);
    EXPECT_EQ(defaults().objectForKey("AA")["119"], night->toJSON());
}

TEST(SettingCache, MacKeyIsTakenExactlyAsGiven)
{
    JXDeviceSettingDBUtil::saveSettingDatas(Setting(noDisturb(22)), "aa:bb:cc:00:11:22");
    EXPECT_NE(single(JXDeviceSettingDBUtil::getConfigsWithMacString("aa:bb:cc:00:11:22", 179)), nullptr);
    // Nothing folds the case of the text, so the upper-case form is another device. The next line
    // asks the right device for a code that was not saved and gets the same empty result.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(JXDeviceSettingDBUtil::getConfigsWithMacString("AA:BB:CC:00:11:22", 179)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(JXDeviceSettingDBUtil::getConfigsWithMacString("aa:bb:cc:00:11:22", 119)));
}

TEST(SettingCache, ListsAreFiledUnderTheirLastSettingsType)
{
    // The null in the middle is skipped, the two alarms keep their order, and the last one decides
    // the key, 163.
    JXDeviceSettingDBUtil::saveSettingDatas(Settings { alarm(0, 7), nullptr, alarm(3, 9) }, "BB");
    EXPECT_EQ(defaults().objectForKey("BB"), Value({ { "163", { alarm(0, 7)->toJSON(), alarm(3, 9)->toJSON() } } }));

    Settings read = list(JXDeviceSettingDBUtil::getConfigsWithMacString("BB", 163));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->toJSON(), alarm(0, 7)->toJSON());
    EXPECT_EQ(read[1]->toJSON(), alarm(3, 9)->toJSON());

    // This list ends with a reminder, so all of it goes under 182, the alarm included: the other
    // elements' types are not consulted.
    JXDeviceSettingDBUtil::saveSettingDatas(Settings { alarm(1, 6), reminder(5, true) }, "BB");
    EXPECT_EQ(defaults().objectForKey("BB")["182"], Value({ alarm(1, 6)->toJSON(), reminder(5, true)->toJSON() }));
}

TEST(SettingCache, NothingToWriteChangesNothing)
{
    JXDeviceSettingDBUtil::saveSettingDatas(Setting(noDisturb(22)), "CC");
    Value before = defaults().objectForKey("CC");
    // Four ways of having nothing to store: an empty list, a list of nulls, a null setting and the
    // empty alternative. Each must leave the saved 179 entry as it is.
    const QVSettingUtil::SettingData nothing[] = { Settings {}, Settings { nullptr, nullptr }, Setting(), std::monostate {} };
    for (const auto& data : nothing)
        JXDeviceSettingDBUtil::saveSettingDatas(data, "CC");
    EXPECT_EQ(defaults().objectForKey("CC"), before);
    JXDeviceSettingDBUtil::saveSettingDatas(Settings {}, "DD");
    EXPECT_TRUE(defaults().objectForKey("DD").is_null());
}

// The cache lives in a file other code and older versions also write: what it holds is
// read leniently and never throws.
TEST(SettingCache, ReadingOddEntriesGivesOnlyWhatMakesASetting)
{
    // Plants raw entries past the save path: a number and a text where a setting's dictionary
    // belongs, an object under 166, which has no setting class, and a list of four in which only
    // the first element is an alarm. The other three must be dropped without spoiling that one.
    defaults().setObject({ { "179", 5 }, { "163", { alarm(2, 8)->toJSON(), "junk", 4, Value::array() } }, { "119", "text" }, { "166", Value::object() } },
        "EE");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(JXDeviceSettingDBUtil::getConfigsWithMacString("EE", 179)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(JXDeviceSettingDBUtil::getConfigsWithMacString("EE", 119)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(JXDeviceSettingDBUtil::getConfigsWithMacString("EE", 166))) << "no setting class";
    Settings alarms = list(JXDeviceSettingDBUtil::getConfigsWithMacString("EE", 163));
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0]->toJSON(), alarm(2, 8)->toJSON());

    defaults().setObject("not a dictionary", "FF");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(JXDeviceSettingDBUtil::getConfigsWithMacString("FF", 179)));
    // When the device's value is not a dictionary, saving discards it and starts a new one that
    // holds just the saved entry.
    JXDeviceSettingDBUtil::saveSettingDatas(Setting(noDisturb(1)), "FF");
    EXPECT_EQ(defaults().objectForKey("FF"), Value({ { "179", noDisturb(1)->toJSON() } }));
}

TEST(SettingCache, MessageReminderReplacesTheLastOfItsKindOrIsAppended)
{
    JXDeviceSettingDBUtil::setCallReminder(*reminder(4, true), "GG");
    EXPECT_EQ(cachedReminders("GG"), (std::vector<std::pair<unsigned, bool>> { { 4, true } }));

    JXDeviceSettingDBUtil::saveSettingDatas(Settings { reminder(2, true), reminder(5, false), reminder(2, false) }, "GG");
    // Type 2 sits at positions 0 and 2, and the later one turns from false to true; replacing the
    // first instead would leave the last pair false. Type 12 below matches nothing, so it goes to
    // the end.
    JXDeviceSettingDBUtil::setCallReminder(*reminder(2, true), "GG");
    EXPECT_EQ(cachedReminders("GG"), (std::vector<std::pair<unsigned, bool>> { { 2, true }, { 5, false }, { 2, true } }));
    JXDeviceSettingDBUtil::setCallReminder(*reminder(12, true), "GG");
    EXPECT_EQ(cachedReminders("GG"), (std::vector<std::pair<unsigned, bool>> { { 2, true }, { 5, false }, { 2, true }, { 12, true } }));

    // An empty cached list starts over; a single cached reminder counts as a list of one.
    defaults().setObject({ { "182", Value::array() } }, "HH");
    JXDeviceSettingDBUtil::setCallReminder(*reminder(1, false), "HH");
    EXPECT_EQ(cachedReminders("HH"), (std::vector<std::pair<unsigned, bool>> { { 1, false } }));
    // Saved alone, the reminder is stored as an object, not a list, so the next call has to turn
    // the entry into a list to hold types 7 and 8 together.
    JXDeviceSettingDBUtil::saveSettingDatas(Setting(reminder(7, true)), "II");
    JXDeviceSettingDBUtil::setCallReminder(*reminder(8, true), "II");
    EXPECT_EQ(cachedReminders("II"), (std::vector<std::pair<unsigned, bool>> { { 7, true }, { 8, true } }));
}

TEST(SettingCache, AlarmReminderCallsChangeNothing)
{
    JXDeviceSettingDBUtil::saveSettingDatas(Settings { alarm(0, 7) }, "JJ");
    Value before = defaults().objectForKey("JJ");
    // Tries to add a new alarm, to remove one that is cached, and to add one for a device without
    // a cache, which must not create an entry.
    JXDeviceSettingDBUtil::setEventReminder(*alarm(1, 8), "JJ");
    JXDeviceSettingDBUtil::removeEventReminder(*alarm(0, 7), "JJ");
    JXDeviceSettingDBUtil::setEventReminder(*alarm(1, 8), "KK");
    EXPECT_EQ(defaults().objectForKey("JJ"), before);
    EXPECT_TRUE(defaults().objectForKey("KK").is_null());
}

// Two writers for one device, each on its own setting type: neither loses its last write.
TEST(SettingCache, ConcurrentWritersKeepEachOthersEntries)
{
    // Each call changes one entry of a dictionary both threads share, so a writer working from an
    // old copy would wipe out the other's entry.
    constexpr int kWrites = 200;
    std::thread noDisturbWriter([] {
        for (int i = 0; i < kWrites; ++i)
            JXDeviceSettingDBUtil::saveSettingDatas(Setting(noDisturb(static_cast<std::uint8_t>(i % 24))), "LL");
    });
    std::thread reminderWriter([] {
        for (int i = 0; i < kWrites; ++i)
            JXDeviceSettingDBUtil::setCallReminder(*reminder(static_cast<unsigned>(i), true), "LL");
    });
    noDisturbWriter.join();
    reminderWriter.join();
    Value cache = defaults().objectForKey("LL");
    // The last hour written is 199 % 24 = 7. The reminder types 0 to 199 all differ, so each call
    // appends one, and since none is sent twice, a single lost write would leave fewer than 200.
    EXPECT_EQ(cache["179"]["startHour"], (kWrites - 1) % 24);
    EXPECT_EQ(cache["182"].size(), static_cast<std::size_t>(kWrites));
}
