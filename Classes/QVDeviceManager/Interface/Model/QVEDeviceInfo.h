#pragma once

#include <optional>
#include <string>

// A found device as a plain record, offered to the host.
struct QVEDeviceInfo {
    std::optional<std::string> displayName;
    std::optional<std::string> name;
    std::optional<std::string> mac;
    std::optional<std::string> model;
    std::optional<std::string> protocolType;
    long rssi { 0 };
    bool isReg { false };
    std::optional<std::string> vendorID;
    std::optional<std::string> broadcastId;
    long deviceType { 0 };

    std::string description() const;
};
