/*
 * Holds the table of setting codes and answers lookups in it by binary search. The table is built
 * and sorted once, on the first call of entries(), and is only read afterwards. entryWithType
 * relies on that order and hands out a pointer into the table, from which screenTitleWithType
 * copies its text. A new setting therefore needs just one more row here, with a code no other row
 * has.
 */
#include "QVDeviceManager/Interface/DB/QVSettingCatalog.h"

#include "JXBluetooth/JXK7SettingCustomScreenData.h"
#include "JXBluetooth/JXK7SettingCustomSportHRSectionReminderData.h"
#include "JXBluetooth/JXK7SettingDialTypeData.h"
#include "JXBluetooth/JXK7SettingEncourageTargetData.h"
#include "JXBluetooth/JXK7SettingEventRemindData.h"
#include "JXBluetooth/JXK7SettingHRSectionData.h"
#include "JXBluetooth/JXK7SettingLanguageData.h"
#include "JXBluetooth/JXK7SettingMessageReminderData.h"
#include "JXBluetooth/JXK7SettingNightModeData.h"
#include "JXBluetooth/JXK7SettingNoDisturbData.h"
#include "JXBluetooth/JXK7SettingScreenDirectionData.h"
#include "JXBluetooth/JXK7SettingSedentaryReminderData.h"
#include "JXBluetooth/JXK7SettingSmartHRDetectionData.h"
#include "JXBluetooth/JXK7SettingSwimParamsData.h"
#include "JXBluetooth/JXK7SettingTimeModeData.h"
#include "JXBluetooth/JXK7SettingUnitData.h"
#include "JXBluetooth/JXK7SettingWristHabitData.h"

#include <algorithm>

const std::vector<QVSettingCatalog::Entry>& QVSettingCatalog::entries()
{
    // A local static is initialised once even when several threads make the first call together,
    // and later calls return the same vector.
    static const std::vector<Entry> s_entries = [] {
        // Rows may be listed in any order, as they are sorted below. The fields are string views
        // that own nothing, so they need text that lives as long as the program, as literals do.
        // List title and screen title can differ: the alarm row has 闹钟 in the list and 事件提醒 on its
        // screen. A changed storage name would no longer match the rows already stored under the
        // old one.
        std::vector<Entry> entries {
            { JXK7SettingSedentaryReminderData::kSettingType, "", "SedentaryCfg", "", "" },
            { JXK7SettingHRSectionData::kSettingType, "", "QVESportHRSectionCfg", "", "心率区间" },
            { JXK7SettingSmartHRDetectionData::kSettingType, "心率监测", "HeartrateSwitchCfg", "JXHRReminderViewController", "心率监测" },
            { JXK7SettingNightModeData::kSettingType, "夜间模式", "NightModeCfg", "JXNightModeViewController", "夜间模式" },
            { JXK7SettingUnitData::kSettingType, "单位", "BandUnitCfg", "JXUnitViewController", "单位设置" },
            { JXK7SettingTimeModeData::kSettingType, "时间制式", "TimeFormatCfg", "JXTimeFormatViewController", "时间制式" },
            { JXK7SettingWristHabitData::kSettingType, "佩戴习惯", "WearStateCfg", "JXWearingHabitsViewController", "佩戴习惯" },
            { JXK7SettingScreenDirectionData::kSettingType, "屏幕方向", "ScreenDirectionCfg", "JXScreenOrientationViewController", "屏幕方向" },
            { JXK7SettingCustomScreenData::kSettingType, "自定义屏幕", "ScreenContentCfg", "JXScreenContentViewController", "自定义屏幕" },
            { JXK7SettingDialTypeData::kSettingType, "表盘样式", "QVEDialModelCfg", "JXDialSetViewController", "表盘样式" },
            { JXK7SettingEventRemindData::kSettingType, "闹钟", "AlarmClockCfg", "JXEventToRemindViewController", "事件提醒" },
            { JXK7SettingEncourageTargetData::kSettingType, "目标设置", "EncourageCfg", "JXGoalSetViewController", "目标设置" },
            { kWeatherSetting, "天气", "", "JXWeatherViewController", "" },
            { JXK7SettingCustomSportHRSectionReminderData::kSettingType, "心率预警", "QVEHRRemindCfg", "JXHeartRataWarningViewController",
                "心率预警" },
            { JXK7SettingLanguageData::kSettingType, "语言", "LanguageCfg", "JXLanguageSettingViewController", "语言" },
            { JXK7SettingSwimParamsData::kSettingType, "游泳", "QVESwimmingInfoCfg", "JXSwimingViewController", "泳池长度" },
            { JXK7SettingNoDisturbData::kSettingType, "勿扰模式", "NoDisturbModeCfg", "JXDndModeViewController", "勿扰模式" },
            { JXK7SettingMessageReminderData::kSettingType, "消息提醒", "MessageReminderCfg", "JXMessageToRemindViewController", "消息提醒" },
            // The scale's screens are not part of this system, and its settings have no list title.
            { kScaleUnitSetting, "", "ScaleUnitCfg", "JXScaleUnitViewController", "" },
            { kScaleWifiSetting, "", "", "JXWifiSettingViewController", "" },
        };
        // The binary search in entryWithType needs ascending codes. Two rows with the same code
        // would end up in no fixed order, and only the first of them would be found.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.code < b.code; });
        return entries;
    }();
    return s_entries;
}

const QVSettingCatalog::Entry* QVSettingCatalog::entryWithType(unsigned long code)
{
    const auto& all = entries();
    // Finds the first row whose code is not below the wanted one. The comparison is made in
    // unsigned long, so a code too large for the field is not cut down to a known one.
    auto found = std::lower_bound(all.begin(), all.end(), code, [](const Entry& entry, unsigned long wanted) { return entry.code < wanted; });
    // For an unknown code the search stops at the next larger code or at the end, hence both
    // tests, the end first. The pointer stays valid because the table does not change once built.
    return found != all.end() && found->code == code ? &*found : nullptr;
}

std::string QVSettingCatalog::screenTitleWithType(unsigned long code)
{
    const Entry* entry = entryWithType(code);
    // An empty result does not prove the code unknown: 166, the weather row, has a screen but no
    // screen title.
    return entry ? std::string(entry->screenTitle) : std::string();
}
