#pragma once

#include "foundation/Value.h"

#include <optional>
#include <string>

// A bar button a page describes. A missing key leaves its field empty.
struct QVWNavigationBarButtonCfg {
    std::optional<std::string> title;
    std::optional<std::string> imageUrl;
    std::optional<std::string> buttonId;
    std::optional<std::string> callbackFunctionName;

    static QVWNavigationBarButtonCfg initWithDict(const Value& dict)
    {
        return { stringForKey(dict, "title"), stringForKey(dict, "imageUrl"), stringForKey(dict, "buttonId"),
            stringForKey(dict, "callbackFunctionName") };
    }
};
