#pragma once

#include <optional>
#include <string>

// A Bluetooth failure of a device, for reports.
struct QVBleExceptionRecord {
    unsigned long errorCode { 0 };
    unsigned long errorCategoryCode { 0 };
    std::optional<std::string> firmwareVersion;
    std::optional<std::string> modelNumber;
};
