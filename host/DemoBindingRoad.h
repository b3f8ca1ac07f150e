#pragma once

#include "DemoDeviceNavigation.h"
#include "DemoOutcome.h"
#include "DemoRoad.h"

#include <optional>
#include <vector>

class JXSearchBindContainerViewController;
class QVWBindingDeviceView;

// Adding a device from the device list: the search with its rings, the choice when more than
// one device answers, the binding with the random code the wristband shows, and what goes
// wrong on the way.
class DemoBindingRoad : public DemoRoad {
public:
    DemoBindingRoad(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture, FaultSetter fault);

    // The add button with no device in range (the search gives up), then with Bluetooth off.
    DemoOutcome searchFailures();
    // The add button of the device list, the search, the choice, and the binding (mistyped
    // first when asked; refused by the server first when asked, then bound again from the
    // search), and, for a second wristband, the question which one tracks activity, answered
    // with the new one. Ends on the new device's detail screen.
    DemoOutcome addDevice(const std::string& mac, const std::string& label, bool mistypeFirst, bool serverRefusesFirst);

private:
    // The add button of the list; null when no add-device screen came.
    JXSearchBindContainerViewController* openAddDevice() const;
    // Opens the add-device screen and waits until its search has ended or never began, then
    // back to the list; what went wrong, if anything.
    std::optional<std::string> searchEnds(const std::string& name, const std::string& step) const;
    // The search of the add-device screen until it hands over, then the binding of the MAC
    // address; false with *failure when it went otherwise.
    bool searchAndChoose(const std::string& mac, const std::string& label, std::vector<std::string>& heard, std::string* failure) const;
    // The server refuses the binding once; the user binds again from a new search.
    bool refusedThenSearchedAgain(const std::string& mac, const std::string& label, std::vector<std::string>& heard, std::string* failure) const;
    // The code the wristband shows, typed in (mistyped first when asked).
    bool typeShownCode(const std::string& mac, const std::string& label, bool mistypeFirst, std::vector<std::string>& heard) const;
    // From the finish button to the new device's detail screen.
    bool finish(const std::string& mac, const std::string& label, std::vector<std::string>& heard, std::string* failure) const;
    bool reach(unsigned state, double seconds) const;

    FaultSetter m_fault;
    DemoDeviceNavigation m_devices;
    JXSearchBindContainerViewController* m_container { nullptr };
};
