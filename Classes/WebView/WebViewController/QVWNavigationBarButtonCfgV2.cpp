/*
 * Turns a page's dictionary into a bar button's configuration and hands its taps to the completion
 * given at creation.
 */
#include "WebView/WebViewController/QVWNavigationBarButtonCfgV2.h"

#include "QVBluetoothUIKitFoundation/FoundationExtension/NSDictionaryUtil.h"

std::shared_ptr<QVWNavigationBarButtonCfgV2> QVWNavigationBarButtonCfgV2::initWithDict(const Value& dict, Completion completion)
{
    auto config = std::make_shared<QVWNavigationBarButtonCfgV2>();
    config->buttonId = NSDictionaryUtil::getDictionaryString(dict, "buttonId", std::nullopt);
    config->title = NSDictionaryUtil::getDictionaryString(dict, "title", std::nullopt);
    config->imageUrl = NSDictionaryUtil::getDictionaryString(dict, "imageUrl", std::nullopt);
    config->callbackHandlerName = NSDictionaryUtil::getDictionaryString(dict, "callbackHandlerName", std::nullopt);
    config->completion = std::move(completion);
    return config;
}

void QVWNavigationBarButtonCfgV2::reportButtonTappedEvent(NSObject*)
{
    // Calling an empty std::function would throw, so a button without a completion ignores its
    // taps.
    if (completion)
        completion(*this);
}
