/*
 * Turns a button configuration into a bar item whose action targets that configuration, and finds
 * the configuration again from the item. Both functions meet at one key: the first stores the
 * shared pointer on the item, the second reads it back. The stored and requested types must
 * therefore stay identical.
 */
#include "WebView/WebViewController/UIBarButtonItem+QVWNavigationBarExport.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWCustomBarButtonViewItem.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "WebView/WebViewController/NSString+QVWNavigationBarExport.h"
#include "WebView/WebViewController/QVWNavigationBarButtonCfgV2.h"

namespace {

// Only the address serves as the key; the value is never read.
const char kAssociatedButtonCfgKey = 0;

} // namespace

std::shared_ptr<QVWCustomBarButtonViewItem> QVWNBE_BarButtonViewItemWithButtonCfgV2(const std::shared_ptr<QVWNavigationBarButtonCfgV2>& buttonCfg)
{
    if (!buttonCfg)
        return nullptr;
    auto action = TargetAction::make(buttonCfg, &QVWNavigationBarButtonCfgV2::reportButtonTappedEvent);
    std::shared_ptr<QVWCustomBarButtonViewItem> item;
    if (!buttonCfg->imageUrl) {
        item = QVWCustomBarButtonViewItem::initWithTitle(buttonCfg->title, action, 0);
    } else if (auto name = QVWNBE_toLocalImageName(*buttonCfg->imageUrl)) {
        item = QVWCustomBarButtonViewItem::initWithImage(qv_bluetoothUIImage(*name), std::nullopt, buttonCfg->title, action);
    } else if (auto url = QVWNBE_toImageUrl(*buttonCfg->imageUrl)) {
        item = QVWCustomBarButtonViewItem::initWithImage(nullptr, url->absoluteString(), buttonCfg->title, action);
    }
    if (item)
        item->setAssociatedObject(&kAssociatedButtonCfgKey, buttonCfg);
    return item;
}

std::shared_ptr<QVWNavigationBarButtonCfgV2> QVWNBE_associatedButtonCfg(const NSObject& item)
{
    auto value = item.associatedObject(&kAssociatedButtonCfgKey);
    // The pointer form of any_cast gives null instead of throwing when the value is empty or of
    // another type.
    auto* buttonCfg = std::any_cast<std::shared_ptr<QVWNavigationBarButtonCfgV2>>(&value);
    return buttonCfg ? *buttonCfg : nullptr;
}
