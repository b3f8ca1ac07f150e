/*
 * Turns a setting-type code into the class that represents it, so a caller who has just the number
 * can make the right object. The lookup takes two steps: a fixed table gives the class name for
 * the code, and the class registry gives the ClassInfo for the name. The second step relies on the
 * registration done at the top of the function.
 */
#include "JXBluetooth/JXDeviceSettingClass.h"

#include "JXBluetooth/JXBluetoothClasses.h"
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

#include <string>
#include <unordered_map>

const ClassInfo* jx_deviceSettingClass(unsigned settingType)
{
    // Runs on every call and before the name lookup, so callers need not register the classes
    // themselves.
    registerJXBluetoothClasses();
    // Built on the first call and shared by later ones. The keys come from each class's own
    // kSettingType, but the names are plain text and must be kept equal to the registered ones by
    // hand. A new setting class needs a row here with a code of its own, since a map keeps one
    // entry per key.
    static const std::unordered_map<unsigned, std::string> s_classNames {
        { JXK7SettingSedentaryReminderData::kSettingType, "JXK7SettingSedentaryReminderData" },
        { JXK7SettingHRSectionData::kSettingType, "JXK7SettingHRSectionData" },
        { JXK7SettingSmartHRDetectionData::kSettingType, "JXK7SettingSmartHRDetectionData" },
        { JXK7SettingNightModeData::kSettingType, "JXK7SettingNightModeData" },
        { JXK7SettingUnitData::kSettingType, "JXK7SettingUnitData" },
        { JXK7SettingTimeModeData::kSettingType, "JXK7SettingTimeModeData" },
        { JXK7SettingWristHabitData::kSettingType, "JXK7SettingWristHabitData" },
        { JXK7SettingScreenDirectionData::kSettingType, "JXK7SettingScreenDirectionData" },
        { JXK7SettingCustomScreenData::kSettingType, "JXK7SettingCustomScreenData" },
        { JXK7SettingDialTypeData::kSettingType, "JXK7SettingDialTypeData" },
        { JXK7SettingEventRemindData::kSettingType, "JXK7SettingEventRemindData" },
        { JXK7SettingEncourageTargetData::kSettingType, "JXK7SettingEncourageTargetData" },
        { JXK7SettingCustomSportHRSectionReminderData::kSettingType, "JXK7SettingCustomSportHRSectionReminderData" },
        { JXK7SettingLanguageData::kSettingType, "JXK7SettingLanguageData" },
        { JXK7SettingSwimParamsData::kSettingType, "JXK7SettingSwimParamsData" },
        { JXK7SettingNoDisturbData::kSettingType, "JXK7SettingNoDisturbData" },
        { JXK7SettingMessageReminderData::kSettingType, "JXK7SettingMessageReminderData" },
    };
    auto it = s_classNames.find(settingType);
    // 126 finds JXK7SettingCustomScreenData and returns that class; 111 is in no row and gives
    // null.
    return it == s_classNames.end() ? nullptr : NSClassFromString(it->second);
}
