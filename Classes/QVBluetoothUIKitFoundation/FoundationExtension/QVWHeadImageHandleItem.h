#pragma once

#include "QVBluetoothUIKitFoundation/FoundationExtension/QVWHandleItem.h"
#include "foundation/NSURL.h"
#include "graphics/UIImage.h"

// A row with a head picture by URL and its placeholder picture.
struct QVWHeadImageHandleItem : QVWHandleItem {
    using QVWHandleItem::QVWHandleItem;

    static std::shared_ptr<QVWHeadImageHandleItem> handleItemWithIdentifier(std::optional<std::string> identifier, std::optional<std::string> title, Handle handle)
    {
        return std::make_shared<QVWHeadImageHandleItem>(std::move(identifier), std::move(title), std::move(handle));
    }

    std::optional<NSURL> imgUrl;
    std::shared_ptr<UIImage> placeHoldImg;
};
