#pragma once

#include "foundation/Value.h"

#include <string>

// A posted notification. object identifies the sender (observers may filter on it); userInfo
// carries the details.
struct NSNotification {
    std::string name;
    const void* object { nullptr };
    Value userInfo;
};
