#pragma once

#include <string>

// How a simulated device's next firmware upgrade goes. Progress rises in steps of 10 % up to
// stopPercent; then the upgrade ends with result, or, when it stalls, reports nothing more
// until it is cancelled or the connection drops.
struct JXUpgradeScript {
    int result { 0 };
    int stopPercent { 100 };
    bool stalls { false };
    std::string newFirmwareVersion; // the version after a successful upgrade; empty keeps it
};
