#pragma once

#include "foundation/Value.h"
#include "runtime/NSObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// A bar button a page described: its id, text, picture and the page handler its taps go to.
// It is the target of the bar item made from it, which keeps it.
class QVWNavigationBarButtonCfgV2 : public NSObject {
public:
    using Completion = std::function<void(QVWNavigationBarButtonCfgV2& buttonCfg)>;

    // Reads the four texts of the dictionary (absent: nullopt).
    static std::shared_ptr<QVWNavigationBarButtonCfgV2> initWithDict(const Value& dict, Completion completion);

    std::optional<std::string> buttonId;
    std::optional<std::string> title;
    std::optional<std::string> imageUrl;
    std::optional<std::string> callbackHandlerName;
    Completion completion;

    // The bar item's action: calls the completion with this configuration.
    void reportButtonTappedEvent(NSObject* sender);
};
