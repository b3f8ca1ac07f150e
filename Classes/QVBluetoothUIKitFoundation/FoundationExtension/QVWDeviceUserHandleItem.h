/*
 * Extends the head image row with a user id that starts out unset, and hides the inherited factory
 * with one that returns this type, so callers can set the id without a cast.
 */
#pragma once

#include "QVBluetoothUIKitFoundation/FoundationExtension/QVWHeadImageHandleItem.h"

// A row of one device user.
struct QVWDeviceUserHandleItem : QVWHeadImageHandleItem {
    using QVWHeadImageHandleItem::QVWHeadImageHandleItem;

    static std::shared_ptr<QVWDeviceUserHandleItem> handleItemWithIdentifier(std::optional<std::string> identifier, std::optional<std::string> title, Handle handle)
    {
        return std::make_shared<QVWDeviceUserHandleItem>(std::move(identifier), std::move(title), std::move(handle));
    }

    std::optional<std::string> userId;
};
