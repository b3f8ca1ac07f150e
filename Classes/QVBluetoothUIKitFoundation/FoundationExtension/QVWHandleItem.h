#pragma once

#include "graphics/UIColor.h"
#include "runtime/NSObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// One settings row: its texts, an optional switch state and what a tap on it does.
struct QVWHandleItem : NSObject {
    using Handle = std::function<void()>;

    QVWHandleItem() = default;
    QVWHandleItem(std::optional<std::string> identifier, std::optional<std::string> title, Handle handle)
        : identifier(std::move(identifier)), title(std::move(title)), handle(std::move(handle))
    {
    }

    // Each kind of item makes its own kind.
    static std::shared_ptr<QVWHandleItem> handleItemWithIdentifier(std::optional<std::string> identifier, std::optional<std::string> title, Handle handle)
    {
        return std::make_shared<QVWHandleItem>(std::move(identifier), std::move(title), std::move(handle));
    }

    std::optional<std::string> identifier;
    std::optional<std::string> title;
    std::optional<std::string> secondTitle;
    std::shared_ptr<UIColor> secondTitleColor;
    std::optional<std::string> thirdTitle;
    // Unset for rows without a switch.
    std::optional<bool> isOnOff;
    Handle handle;
};
