#pragma once

#include "DemoDeviceNavigation.h"
#include "DemoOutcome.h"
#include "DemoRoad.h"
#include "DemoSettingScreens.h"

#include <cstdint>
#include <optional>

// The setting screens a host opens itself for the wristband, pushed by their class names: its
// language, the pool length, the heart-rate zones and the sport types.
class DemoHostSettingsRoad : public DemoRoad {
public:
    DemoHostSettingsRoad(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture, const std::string& wristbandMac);

    DemoOutcome run();

private:
    // Pushes a setting screen of the framework by its class name for the wristband; null when
    // the framework has none of that name.
    UIViewController* pushSettingScreen(const std::string& className, std::uint32_t settingType) const;
    // Each screen shown and left; what went wrong, if anything.
    std::optional<std::string> language(const UIViewController* detail) const;
    std::optional<std::string> poolLength(const UIViewController* detail) const;
    std::optional<std::string> heartRateZones(const UIViewController* detail) const;
    std::optional<std::string> sportTypes(const UIViewController* detail) const;

    std::string m_wristbandMac;
    DemoDeviceNavigation m_devices;
    DemoSettingScreens m_screens;
};
