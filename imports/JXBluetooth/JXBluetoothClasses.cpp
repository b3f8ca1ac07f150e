/*
 * Ties the text name of each setting-data class to its type in ClassRegistry, so that code holding
 * only a name can get at the class. The whole table is filled in one step the first time the
 * function runs, and later calls find it done.
 */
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
#include "runtime/ClassRegistry.h"

void registerJXBluetoothClasses()
{
    // A function-local static is initialised by one thread while others arriving meanwhile wait,
    // so no caller returns with half of the names registered. If a registration throws, the static
    // stays uninitialised and the next call starts again from the first name.
    static const bool registered = [] {
        // The compiler does not compare the text with the type, so a misspelt name still builds. A
        // new setting class needs its header included above and a line here.
        ClassRegistry::registerClass<JXK7SettingCustomScreenData>("JXK7SettingCustomScreenData");
        ClassRegistry::registerClass<JXK7SettingCustomSportHRSectionReminderData>("JXK7SettingCustomSportHRSectionReminderData");
        ClassRegistry::registerClass<JXK7SettingDialTypeData>("JXK7SettingDialTypeData");
        ClassRegistry::registerClass<JXK7SettingEncourageTargetData>("JXK7SettingEncourageTargetData");
        ClassRegistry::registerClass<JXK7SettingEventRemindData>("JXK7SettingEventRemindData");
        ClassRegistry::registerClass<JXK7SettingHRSectionData>("JXK7SettingHRSectionData");
        ClassRegistry::registerClass<JXK7SettingLanguageData>("JXK7SettingLanguageData");
        ClassRegistry::registerClass<JXK7SettingMessageReminderData>("JXK7SettingMessageReminderData");
        ClassRegistry::registerClass<JXK7SettingNightModeData>("JXK7SettingNightModeData");
        ClassRegistry::registerClass<JXK7SettingNoDisturbData>("JXK7SettingNoDisturbData");
        ClassRegistry::registerClass<JXK7SettingScreenDirectionData>("JXK7SettingScreenDirectionData");
        ClassRegistry::registerClass<JXK7SettingSedentaryReminderData>("JXK7SettingSedentaryReminderData");
        ClassRegistry::registerClass<JXK7SettingSmartHRDetectionData>("JXK7SettingSmartHRDetectionData");
        ClassRegistry::registerClass<JXK7SettingSwimParamsData>("JXK7SettingSwimParamsData");
        ClassRegistry::registerClass<JXK7SettingTimeModeData>("JXK7SettingTimeModeData");
        ClassRegistry::registerClass<JXK7SettingUnitData>("JXK7SettingUnitData");
        ClassRegistry::registerClass<JXK7SettingWristHabitData>("JXK7SettingWristHabitData");
        // Only gives the static something to hold; the value carries no information.
        return true;
    }();
    (void)registered;
}
