#pragma once

#include "QVBluetoothUIConfig.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QVDevice;
class QVDeviceManagerDelegate;
class UIViewController;

// The framework's pages by number.
enum class QVBluetoothUIPage : unsigned {
    Step = 0,
    BloodPressure = 1,
    HeartRate = 2,
    Weight = 3,
    Sleep = 4,
    DeviceList = 5,
};

// What the host application calls: the configuration once, the login of its user, logout,
// the framework's pages, the bound devices and the registration of listeners of the device hub.
class QVBluetoothUI {
public:
    // Runs once per process; every later call does nothing, not even replace the configuration.
    // Any thread.
    static void initWithConfig(std::shared_ptr<QVBluetoothUIConfig> config);
    // Starts the Bluetooth framework with the app key and routes its log lines to the log files.
    static void initJXBluetoothWithConfig(const QVBluetoothUIConfig& config);

    // Logs the host's user in with the configuration's key and secret. The completion gets true
    // when the account service gave an access token, and runs on the network queue that
    // answered.
    static void loginWithAssociatedId(const std::string& associatedId, std::function<void(bool success)> completion);
    // Logs the device hub out on the main queue; the account info stays.
    static void logout();

    // Pushes the page, animated and hiding the bottom bar, on the navigation controller on top
    // of the host's window; nothing for a number without a page. Main thread.
    static void openPage(unsigned page);
    // A new screen of the page; null for a number without a page.
    static std::shared_ptr<UIViewController> viewControllerWithPage(unsigned page);

    // The logged-in user's devices; nullopt while nobody is logged in. Main thread.
    static std::optional<std::vector<std::shared_ptr<QVDevice>>> getBoundDevices();

    static void addDelegate(const std::shared_ptr<QVDeviceManagerDelegate>& delegate);
    static void removeDelegate(const QVDeviceManagerDelegate* delegate);

    static std::string version() { return "0.4"; }

private:
    static std::shared_ptr<QVBluetoothUIConfig> config();
};
