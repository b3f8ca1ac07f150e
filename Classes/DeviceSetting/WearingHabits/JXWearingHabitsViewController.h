/*
 * Names left and right wrist as the options and answers no when the base class asks whether an
 * update reloads.
 */
#pragma once

#include "DeviceSetting/Base/JXTwoOptionSettingViewController.h"

// The wrist the band is worn on.
class JXWearingHabitsViewController : public JXTwoOptionSettingViewController {
public:
    JXWearingHabitsViewController();

protected:
    std::pair<const char*, const char*> optionTitles() const override { return { "左手佩戴", "右手佩戴" }; }
    int* option() const override;
    bool reloadsOnUpdate() const override { return false; }
};
