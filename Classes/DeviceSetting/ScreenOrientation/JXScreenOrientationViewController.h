/*
 * Supplies two option titles and a pointer to the stored choice, leaving the rest to the
 * two-option base class.
 */
#pragma once

#include "DeviceSetting/Base/JXTwoOptionSettingViewController.h"

// Horizontal or vertical screen.
class JXScreenOrientationViewController : public JXTwoOptionSettingViewController {
public:
    JXScreenOrientationViewController();

protected:
    std::pair<const char*, const char*> optionTitles() const override { return { "水平", "垂直" }; }
    int* option() const override;
};
