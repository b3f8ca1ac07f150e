/*
 * Enters the setting screen classes in the class registry under string names, so that a screen can
 * be opened by name without its header being included there. The work sits in the initializer of a
 * function-local static, so repeated calls cost next to nothing. A new screen needs both its
 * include and its own line in the block.
 */
#include "DeviceSetting/DeviceSettingClasses.h"

#include "DeviceSetting/DialSet/JXDialSetViewController.h"
#include "DeviceSetting/DndMode/JXDndModeViewController.h"
#include "DeviceSetting/EventToRemind/JXEventToRemindViewController.h"
#include "DeviceSetting/GoalSet/JXGoalSetViewController.h"
#include "DeviceSetting/HRReminder/JXHRReminderViewController.h"
#include "DeviceSetting/HeartRataWarning/JXHeartRataWarningViewController.h"
#include "DeviceSetting/HrSection/JXHrSectionViewController.h"
#include "DeviceSetting/LanguageSetting/JXLanguageSettingViewController.h"
#include "DeviceSetting/MessageToRemind/JXMessageToRemindViewController.h"
#include "DeviceSetting/NightMode/JXNightModeViewController.h"
#include "DeviceSetting/ScreenContent/JXScreenContentViewController.h"
#include "DeviceSetting/ScreenOrientation/JXScreenOrientationViewController.h"
#include "DeviceSetting/SportType/JXSportTypeViewController.h"
#include "DeviceSetting/Swiming/JXSwimingViewController.h"
#include "DeviceSetting/TimeFormat/JXTimeFormatViewController.h"
#include "DeviceSetting/Unit/JXUnitViewController.h"
#include "DeviceSetting/WearingHabits/JXWearingHabitsViewController.h"
#include "runtime/ClassRegistry.h"

// Has to be called before the first lookup of one of these names. Naming the classes here also
// makes the linker keep their code, which it may drop from a static library when nothing refers to
// it.
void registerDeviceSettingClasses()
{
    // The language runs this initializer once, even when several threads arrive together: the
    // others wait until it is done. If a registration throws, the static stays uninitialized and
    // the next call starts again from the first line.
    static const bool registered = [] {
        // The type and the string are independent, and the compiler does not compare them. After a
        // rename, a stale string still builds and shows up only when the name is looked up.
        ClassRegistry::registerClass<JXDndModeViewController>("JXDndModeViewController");
        ClassRegistry::registerClass<JXEventToRemindViewController>("JXEventToRemindViewController");
        ClassRegistry::registerClass<JXGoalSetViewController>("JXGoalSetViewController");
        // The spelling is part of the lookup key, so it can change only together with the places
        // that ask for this name.
        ClassRegistry::registerClass<JXHeartRataWarningViewController>("JXHeartRataWarningViewController");
        ClassRegistry::registerClass<JXHRReminderViewController>("JXHRReminderViewController");
        ClassRegistry::registerClass<JXLanguageSettingViewController>("JXLanguageSettingViewController");
        ClassRegistry::registerClass<JXNightModeViewController>("JXNightModeViewController");
        ClassRegistry::registerClass<JXScreenOrientationViewController>("JXScreenOrientationViewController");
        ClassRegistry::registerClass<JXSwimingViewController>("JXSwimingViewController");
        ClassRegistry::registerClass<JXTimeFormatViewController>("JXTimeFormatViewController");
        ClassRegistry::registerClass<JXUnitViewController>("JXUnitViewController");
        ClassRegistry::registerClass<JXWearingHabitsViewController>("JXWearingHabitsViewController");
        ClassRegistry::registerClass<JXDialSetViewController>("JXDialSetViewController");
        ClassRegistry::registerClass<JXHrSectionViewController>("JXHrSectionViewController");
        ClassRegistry::registerClass<JXMessageToRemindViewController>("JXMessageToRemindViewController");
        ClassRegistry::registerClass<JXScreenContentViewController>("JXScreenContentViewController");
        ClassRegistry::registerClass<JXSportTypeViewController>("JXSportTypeViewController");
        // The value carries no result; it just gives the static something to be initialized with.
        return true;
    }();
    (void)registered;
}
