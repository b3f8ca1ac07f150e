#pragma once

#include <optional>
#include <string>

// How a simulated device presents itself.
struct JXVirtualDeviceConfig {
    unsigned deviceType { 1 }; // a JXDeviceType value
    std::string modelName;
    std::string mac;
    int rssi { -60 };
    std::string firmwareVersion { "V1.0" };
    std::string hardwareVersion { "H1.0" };
    std::string manufactureId { "JX" };
    std::string name; // the advertised name; the model name when empty
    std::string sn;   // made from the MAC address when empty
    // The server id the device was registered with. Unset: wristbands and blood-pressure
    // monitors come registered (an id made from the MAC address), scales do not.
    std::optional<std::string> deviceId;
    unsigned batteryPercentage { 80 };
    bool isCharging { false };
};
