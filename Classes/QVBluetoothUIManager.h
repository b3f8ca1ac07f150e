#pragma once

#include "QVBluetoothUIAccountInfo.h"
#include "QVBluetoothUIUserInfo.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIViewController;

// The SDK manager: sets the account up after a login, downloads the tenant configuration,
// sends the user's profile and makes the framework's pages.
class QVBluetoothUIManager {
public:
    static QVBluetoothUIManager& shareInstance();
    static std::string getVersion() { return "0.3"; }

    // Makes the account the shared configuration's, then downloads the tenant configuration.
    void initBluetoothUISDK(std::shared_ptr<QVBluetoothUIAccountInfo> accountInfo);
    // Keeps this tenant's entry of the downloaded configuration in the user defaults; a file
    // that cannot be had, read or parsed, or that has no entry for the tenant, changes nothing.
    void downFile();
    // The step after the download: keeps the tenant's entry of the configuration file at the
    // path; anything else changes nothing.
    static void saveTenantConfig(const std::optional<std::string>& path, const std::optional<std::string>& tenantName);
    // 0 when the server took the profile (envelope code 200), 1 in every other case; on a
    // network queue.
    void updateUserInfo(const QVBluetoothUIUserInfo& userInfo, std::function<void(int result)> completion);

    // New screens of the pages: the native device list and the data pages of the logged-in
    // account. Main thread.
    std::shared_ptr<UIViewController> deviceListPage();
    std::shared_ptr<UIViewController> stepPage();
    std::shared_ptr<UIViewController> bloodPressurePage();
    std::shared_ptr<UIViewController> heartRatePage();
    std::shared_ptr<UIViewController> weightPage();
    std::shared_ptr<UIViewController> sleepPage();
    std::shared_ptr<UIViewController> aerobicPage();

private:
    QVBluetoothUIManager() = default;
};
