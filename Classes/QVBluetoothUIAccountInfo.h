#pragma once

#include <optional>
#include <string>

// The logged-in account: replaced at every successful login, never cleared. Each field is
// nullopt until a login sets it.
struct QVBluetoothUIAccountInfo {
    // The server's numeric user id in decimal.
    std::optional<std::string> userId;
    std::optional<std::string> accessToken;
    // Carried for the host; never set by the framework.
    std::optional<std::string> businessToken;
    bool needInfo { false };
    std::optional<std::string> tenantName;
};
