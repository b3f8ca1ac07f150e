/*
 * Gives the two-option base class a pointer to the stored time mode, or null when nothing is
 * stored.
 */
#include "DeviceSetting/TimeFormat/JXTimeFormatViewController.h"

#include "JXBluetooth/JXK7SettingTimeModeData.h"

JXTimeFormatViewController::JXTimeFormatViewController() : JXTwoOptionSettingViewController(JXK7SettingTimeModeData::kSettingType) { }

int* JXTimeFormatViewController::option() const
{
    auto setting = dataAs<JXK7SettingTimeModeData>();
    return setting ? &setting->timeMode : nullptr;
}
