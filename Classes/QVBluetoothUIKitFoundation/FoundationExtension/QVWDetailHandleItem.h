#pragma once

#include "QVBluetoothUIKitFoundation/FoundationExtension/QVWHandleItem.h"

// A row with a detail text and the object it shows.
struct QVWDetailHandleItem : QVWHandleItem {
    using QVWHandleItem::QVWHandleItem;

    static std::shared_ptr<QVWDetailHandleItem> handleItemWithIdentifier(std::optional<std::string> identifier, std::optional<std::string> title, Handle handle)
    {
        return std::make_shared<QVWDetailHandleItem>(std::move(identifier), std::move(title), std::move(handle));
    }

    std::optional<std::string> detail;
    std::shared_ptr<NSObject> origin;
};
