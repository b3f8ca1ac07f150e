#pragma once

#include "foundation/NSDate.h"

#include <optional>
#include <string>

// The maker of a device, as the server describes it.
struct QVEManufacturerInfo {
    std::optional<std::string> manufacturerId;
    std::optional<std::string> manufacturerName;
    std::optional<std::string> manufacturerPhone;
    std::optional<std::string> manufacturerAdress;
    std::optional<std::string> manufacturerMemo;
    std::optional<NSDate> created;
    std::optional<NSDate> updated;
};
