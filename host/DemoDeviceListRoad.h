#pragma once

#include "DemoDeviceNavigation.h"
#include "DemoOutcome.h"
#include "DemoRoad.h"

// The device list: empty before anything is bound, with what the user bound and their detail
// screens, and the unbinding of a device from its detail screen.
class DemoDeviceListRoad : public DemoRoad {
public:
    DemoDeviceListRoad(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture, FaultSetter fault);

    // The host's own screen, then the device list it opens, with nothing bound yet.
    DemoOutcome emptyDeviceList();
    // The list with what the user bound, the wristband's detail screen from a tap on its row,
    // and the blood-pressure monitor's.
    DemoOutcome devicesAndDetail(const std::string& wristbandMac, const std::string& monitorMac);
    // Unbinding the device of the MAC address from its detail screen, refused by the server
    // first, back to the list.
    DemoOutcome unbind(const std::string& mac);

private:
    FaultSetter m_fault;
    DemoDeviceNavigation m_devices;
};
