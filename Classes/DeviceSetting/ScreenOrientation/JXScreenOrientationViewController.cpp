/*
 * Hands the two-option base class a pointer to the direction inside the stored setting, or null
 * when nothing is stored.
 */
#include "DeviceSetting/ScreenOrientation/JXScreenOrientationViewController.h"

#include "JXBluetooth/JXK7SettingScreenDirectionData.h"

JXScreenOrientationViewController::JXScreenOrientationViewController() : JXTwoOptionSettingViewController(JXK7SettingScreenDirectionData::kSettingType) { }

int* JXScreenOrientationViewController::option() const
{
    auto setting = dataAs<JXK7SettingScreenDirectionData>();
    return setting ? &setting->screenDirection : nullptr;
}
