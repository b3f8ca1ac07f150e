#pragma once

#include "QVBluetoothUIKitFoundation/FoundationExtension/QVWHandleItem.h"

// A row with an input field: its placeholder and secure text.
struct QVWInputHandleItem : QVWHandleItem {
    using QVWHandleItem::QVWHandleItem;

    static std::shared_ptr<QVWInputHandleItem> handleItemWithIdentifier(std::optional<std::string> identifier, std::optional<std::string> title, Handle handle)
    {
        return std::make_shared<QVWInputHandleItem>(std::move(identifier), std::move(title), std::move(handle));
    }

    std::optional<std::string> placeHold;
    std::optional<std::string> pwd;
};
