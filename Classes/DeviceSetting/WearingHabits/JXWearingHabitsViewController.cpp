/*
 * Gives the two-option base class the address of the stored display mode, or null without a
 * setting, so no copy is involved.
 */
#include "DeviceSetting/WearingHabits/JXWearingHabitsViewController.h"

#include "JXBluetooth/JXK7SettingWristHabitData.h"

JXWearingHabitsViewController::JXWearingHabitsViewController() : JXTwoOptionSettingViewController(JXK7SettingWristHabitData::kSettingType) { }

int* JXWearingHabitsViewController::option() const
{
    auto setting = dataAs<JXK7SettingWristHabitData>();
    return setting ? &setting->displayMode : nullptr;
}
