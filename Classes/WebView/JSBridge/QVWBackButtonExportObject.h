#pragma once

#include <optional>
#include <string>

// What the back button does for a page: the page handler to call.
struct QVWBackButtonExportObject {
    std::optional<std::string> callback;

    bool shouldCallBack() const { return false; }
};
