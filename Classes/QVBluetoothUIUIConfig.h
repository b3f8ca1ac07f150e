#pragma once

#include "QVBluetoothUIAccountInfo.h"
#include "QVBluetoothUIUserInfo.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The shared UI configuration other parts read: the host's language override and the
// logged-in account. Safe to use from any thread: the login writes the account on a network
// queue while screens read it on the main thread.
class QVBluetoothUIUIConfig {
public:
    static QVBluetoothUIUIConfig& defaultConfig();

    // nullopt means the device's language.
    std::optional<std::string> languageCode() const;
    void setLanguageCode(std::optional<std::string> languageCode);
    // The user's profile; the framework never writes it.
    std::shared_ptr<QVBluetoothUIUserInfo> userInfo() const;
    void setUserInfo(std::shared_ptr<QVBluetoothUIUserInfo> userInfo);
    std::shared_ptr<QVBluetoothUIAccountInfo> accountInfo() const;
    void setAccountInfo(std::shared_ptr<QVBluetoothUIAccountInfo> accountInfo);

private:
    QVBluetoothUIUIConfig();

    mutable std::mutex m_mutex;
    std::optional<std::string> m_languageCode;
    std::shared_ptr<QVBluetoothUIUserInfo> m_userInfo;
    std::shared_ptr<QVBluetoothUIAccountInfo> m_accountInfo;
};
