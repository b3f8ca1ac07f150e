#pragma once

#include "DemoDeviceNavigation.h"
#include "DemoOutcome.h"
#include "DemoRoad.h"
#include "DemoSettingScreens.h"

#include <vector>

class JXBaseDeviceInfoViewController;
class JXBaseSetCellModel;

// Every setting screen of the wristband's detail screen, one value changed in each, then a
// write the wristband refuses: "设置失败" and the stored value back.
class DemoSettingsRoad : public DemoRoad {
public:
    DemoSettingsRoad(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture, const std::string& wristbandMac);

    DemoOutcome run();

private:
    // The setting screen of the detail screen's row, opened, changed and left; false when there
    // was no way back.
    bool changeRow(JXBaseDeviceInfoViewController& detail, std::size_t row);
    // The night mode's switch, refused by the wristband; what the screen showed.
    std::string refusedWrite(JXBaseDeviceInfoViewController& detail, std::size_t row);

    std::string m_wristbandMac;
    DemoDeviceNavigation m_devices;
    DemoSettingScreens m_screens;
    std::vector<std::string> m_changed;
    std::vector<std::string> m_failed;
};
