#pragma once

#include <optional>
#include <string>

// What a device reports when it needs a device id from the server.
struct QVEApplyDeviceIdInfo {
    std::optional<std::string> mac;
    std::optional<std::string> hardwareVersion;
    std::optional<std::string> softwareVersion;
    std::optional<std::string> algorithmVersion;
    std::optional<std::string> venderId;
    std::optional<std::string> productTypeCode;
    std::optional<std::string> model;
    std::optional<std::string> salesModel;
    std::optional<std::string> name;
    unsigned long communicationType { 0 };
    std::optional<std::string> thirdDeviceId;
    std::optional<std::string> broadcastId;

    // The set fields as a dictionary description; unset ones are left out.
    std::string description() const;
};
