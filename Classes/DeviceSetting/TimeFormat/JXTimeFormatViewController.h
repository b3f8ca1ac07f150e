#pragma once

#include "DeviceSetting/Base/JXTwoOptionSettingViewController.h"

// 24-hour or 12-hour clock on the band.
class JXTimeFormatViewController : public JXTwoOptionSettingViewController {
public:
    JXTimeFormatViewController();

protected:
    std::pair<const char*, const char*> optionTitles() const override { return { "24小时制", "12小时制" }; }
    int* option() const override;
};
