#pragma once

#include "foundation/Value.h"

#include <optional>
#include <string>

// A menu entry a page describes. A missing key leaves its field empty.
struct QVWNavigationBarMenuItemCfg {
    std::optional<std::string> title;
    std::optional<std::string> imageUrl;

    static QVWNavigationBarMenuItemCfg initWithDict(const Value& dict)
    {
        return { stringForKey(dict, "title"), stringForKey(dict, "imageUrl") };
    }
};
