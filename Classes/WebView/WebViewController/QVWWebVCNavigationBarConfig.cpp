/*
 * Reads a page's dictionary over an older configuration into a new object and leaves the old one
 * as it was. The small readers convert loosely typed numbers and give the fallback where a key is
 * missing, which is how a dictionary of one key can change one setting.
 */
#include "WebView/WebViewController/QVWWebVCNavigationBarConfig.h"

#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSDictionaryUtil.h"
#include "graphics/UIColor.h"

namespace {

// A number of the page (a number given as text counts, a bool as 1 or 0), else the fallback.
double numberOf(const Value& dict, const std::string& key, double fallback)
{
    // The empty default is neither bool nor number, so an absent key ends at the fallback below.
    Value number = NSDictionaryUtil::getDictionaryNumber(dict, key, Value());
    if (number.is_boolean())
        return number.get<bool>() ? 1 : 0;
    return number.is_number() ? number.get<double>() : fallback;
}

// A negative number counts as 0; one beyond any integer (1e30) as no number.
unsigned long unsignedOf(const Value& dict, const std::string& key, unsigned long fallback)
{
    auto whole = truncatedInteger(numberOf(dict, key, static_cast<double>(fallback)));
    if (!whole)
        return fallback;
    // Without the check, -3 would wrap to a huge unsigned value.
    return *whole < 0 ? 0 : static_cast<unsigned long>(*whole);
}

bool boolOf(const Value& dict, const std::string& key, bool fallback)
{
    return numberOf(dict, key, fallback ? 1 : 0) != 0;
}

// Each channel, alpha included, in 0-255; an absent one counts as 0.
std::shared_ptr<UIColor> colorOf(const Value& channels)
{
    // A channel of 51 becomes 0.2. A page that leaves out "alpha" gets a fully transparent colour.
    auto channel = [&](const char* key) { return numberOf(channels, key, 0) / 255.0; };
    return UIColor::colorWithRed(channel("red"), channel("green"), channel("blue"), channel("alpha"));
}

} // namespace

CGFloat QVWWebVCNavigationBarConfig::deviceTopPadding()
{
    return qvw_topBarHeight();
}

std::shared_ptr<QVWWebVCNavigationBarConfig> QVWWebVCNavigationBarConfig::initWithDict(const std::optional<Value>& dict,
    const std::shared_ptr<QVWWebVCNavigationBarConfig>& old)
{
    // Null means there is nothing to change; storeAndApply then keeps the configuration in force.
    if (!dict || !dict->is_object() || dict->empty() || !old)
        return nullptr;
    const Value& page = *dict;
    auto config = std::make_shared<QVWWebVCNavigationBarConfig>();
    // The old value is not consulted, so even a dictionary with only "topPadding" shows a hidden
    // bar again.
    config->isNavigationBarHidden = boolOf(page, "navigationBarHidden", false);
    config->title = NSDictionaryUtil::getDictionaryString(page, "title", old->title);
    config->subTitle = NSDictionaryUtil::getDictionaryString(page, "subTitle", old->subTitle);
    config->tintColorType = unsignedOf(page, "tintColorType", old->tintColorType);
    Value channels = NSDictionaryUtil::getDictionaryDictionary(page, "color", Value());
    config->color = channels.is_object() ? colorOf(channels) : old->color;
    config->backButtonType = unsignedOf(page, "backButtonType", old->backButtonType);
    config->barLineHidden = boolOf(page, "barLineHidden", old->barLineHidden);
    config->autoResetToDefaultConfigWhtenOpenLink = boolOf(page, "autoResetToDefaultConfigWhtenOpenLink", old->autoResetToDefaultConfigWhtenOpenLink);
    config->autoTopPadding = boolOf(page, "autoTopPadding", false);
    // With automatic padding on, the "topPadding" key is not read. The computed height is stored
    // as an ordinary padding, so a later dictionary without either key inherits it.
    config->topPadding = config->autoTopPadding ? deviceTopPadding() : static_cast<CGFloat>(numberOf(page, "topPadding", old->topPadding));
    // The dictionary has no key read here for the bar items, so they are carried over; otherwise a
    // title change would drop the page's buttons.
    config->rightBarButtons = old->rightBarButtons;
    config->jsControlledBarButtonItem = old->jsControlledBarButtonItem;
    return config;
}
