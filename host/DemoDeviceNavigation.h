#pragma once

#include <string>

class Finger;
class JXBaseDeviceInfoViewController;
class QVWMyDeviceListViewController;

// The way to the framework's device list and a device's detail screen, as a finger takes it:
// the host opens the list, the back button returns to it, a tap on a row opens a device.
// Main thread only.
class DemoDeviceNavigation {
public:
    explicit DemoDeviceNavigation(const Finger& finger);

    // The list on top: it already is, or back to it, or the host opens it again; null when none.
    QVWMyDeviceListViewController* showDeviceList() const;
    // The host opens the list through the framework; null when it does not come.
    QVWMyDeviceListViewController* openDeviceList() const;
    // Back to the list through the bar's back button; null when the stack does not hold it.
    QVWMyDeviceListViewController* backToDeviceList() const;
    // Taps the device's row on the list on top until its detail screen is on top; null when it
    // never comes.
    JXBaseDeviceInfoViewController* openDeviceDetail(const std::string& mac) const;
    // The device's detail screen on top, from wherever the user is; null when it does not come.
    JXBaseDeviceInfoViewController* showDetail(const std::string& mac) const;

private:
    bool tapDeviceRow(const std::string& mac) const;

    const Finger& m_finger;
};
