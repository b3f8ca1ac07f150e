#pragma once

// The battery as the device last reported it; batteryPercentage is a whole percent.
struct JXBatteryInfo {
    unsigned batteryPercentage { 0 };
    bool isCharging { false };
};
