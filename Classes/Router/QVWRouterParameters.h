#pragma once

#include "foundation/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class UINavigationController;

inline constexpr const char* QVWRouterParameterURL = "QVWRouterParameterURL";
inline constexpr const char* QVWRouterParameterCompletion = "QVWRouterParameterCompletion";
inline constexpr const char* QVWRouterParameterUserInfo = "QVWRouterParameterUserInfo";

// What a route handler is given: the texts by name (the URL under QVWRouterParameterURL, each
// placeholder's component, each query item), and the caller's user info and completion when
// it gave them.
struct QVWRouterParameters {
    std::map<std::string, std::string> texts;
    std::optional<Value> userInfo;
    std::function<void(const Value& result)> completion;
    // Where the router tool pushes or presents; the top navigation controller when unset.
    std::weak_ptr<UINavigationController> navigationVC;

    std::optional<std::string> text(const std::string& name) const
    {
        auto found = texts.find(name);
        return found == texts.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};
