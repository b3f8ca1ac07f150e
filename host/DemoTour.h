#pragma once

#include "DemoOutcome.h"
#include "DemoRoad.h"

#include "graphics/CGGeometry.h"

#include <memory>
#include <string>

class DemoPacer;
class DemoScreenBook;
class UINavigationController;
class UIWindow;

// The demo's walk through the framework's screens in a host window with a navigation
// controller, road by road, driven as a finger would; after each step the screen the user sees
// goes into the screen book. Main thread only.
class DemoTour {
public:
    DemoTour(DemoPacer& pacer, DemoScreenBook& book, CGSize screen, DemoRoad::FaultSetter fault);
    ~DemoTour();
    DemoTour(const DemoTour&) = delete;
    DemoTour& operator=(const DemoTour&) = delete;

    DemoOutcome emptyDeviceList();
    DemoOutcome searchFailures();
    DemoOutcome addDevice(const std::string& mac, const std::string& label, bool mistypeFirst, bool serverRefusesFirst = false);
    DemoOutcome devicesAndDetail(const std::string& wristbandMac, const std::string& monitorMac);
    DemoOutcome settings(const std::string& wristbandMac);
    DemoOutcome hostOpenedSettings(const std::string& wristbandMac);
    DemoOutcome upgradeFirmware(const std::string& wristbandMac, const std::string& newVersion);
    DemoOutcome upgradeOlderBand(const std::string& mac, const std::string& newVersion);
    DemoOutcome dataPages();
    DemoOutcome unbind(const std::string& mac);
    // The UI kit's parts no road above shows, on the host's own screens.
    DemoOutcome uiKit();

    // Closes the host window.
    void close();

private:
    // What the user sees now, once it has come to rest, in the book.
    DemoRoad::Picture picture();

    DemoPacer& m_pacer;
    DemoScreenBook& m_book;
    DemoRoad::FaultSetter m_fault;
    CGRect m_savedScreen;
    CGFloat m_savedScale;
    std::shared_ptr<UIWindow> m_window;
    std::shared_ptr<UINavigationController> m_navigation;
};
