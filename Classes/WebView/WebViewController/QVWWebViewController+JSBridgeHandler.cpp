// The native handlers the pages call over the page bridge.
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWCustomBarButtonViewItem.h"
#include "QVBluetoothUIKit/BaseView/WDTitleView.h"
#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSDictionaryUtil.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/QVWRouteScheme.h"
#include "QVBluetoothUIKit/HUD/UIView+QVWProgressHUD.h"
#include "Router/QVWRouter.h"
#include "WebView/JSBridge/QVWKWebViewBridge.h"
#include "WebView/WebViewController/QVWNavigationBarButtonCfgV2.h"
#include "WebView/WebViewController/QVWWebViewController.h"
#include "WebView/WebViewController/UIBarButtonItem+QVWNavigationBarExport.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UINavigationController.h"

#include <array>

namespace {

using Respond = QVJBResponseCallback;
// A handler's body on a live screen; the data as the page sent it.
using Body = std::function<void(QVWWebViewController& screen, const std::optional<Value>& data, const Respond& respond)>;

bool isKind(const std::optional<Value>& data, ValueKind kind)
{
    // Absent data fits no kind, so handlers need no separate check for it.
    return data && valueIsKind(*data, kind);
}

// A page's number, a JSON bool counting as 1 or 0.
double numberOf(const Value& value)
{
    // Callers first check for ValueKind::Number, because anything but a bool is read straight as a
    // double.
    return value.is_boolean() ? (value.get<bool>() ? 1 : 0) : value.get<double>();
}

void reply(const Respond& respond, int code)
{
    // The responder may be empty, and calling an empty std::function would throw.
    if (respond)
        respond(QVWWebViewController::jsBridgeResponseDataWithCode(code));
}

// setNavigationBarConfigFromPage picks these by index as left, middle and right, so the order
// matters.
constexpr std::array<const char*, 3> kTitleClickHandlers { "titleLeftClickHandler", "titleMiddleClickHandler", "titleRightClickHandler" };
// pushViewControllerFromPage picks these by index and treats the first one differently from the
// other two.
constexpr std::array<const char*, 3> kReservedViewTypes { "showEcgDetailsView", "showEcgRealTimeView", "showHelpSleepMusicPlayView" };

} // namespace

// Code 1 carries the success text and any other code the failure text. Where no localized text is
// found, the message is empty, so the page still finds both keys.
Value QVWWebViewController::jsBridgeResponseDataWithCode(int code)
{
    auto message = qv_localizedStringForKey(code == 1 ? "common_success" : "common_failed");
    return Value { { "code", code }, { "errMessage", message.value_or("") } };
}

// Stores before applying, because updateCurentNavigationBarConfig compares the padding of the
// stored configuration with the one the web view sits at. Applied first, a new padding would not
// move the web view. A null configuration leaves both the stored one and the bar alone.
void QVWWebViewController::storeAndApply(const std::shared_ptr<QVWWebVCNavigationBarConfig>& config)
{
    if (!config)
        return;
    m_selectedNavigationBarConfig = config;
    applyConfig(config);
}

// Shows a configuration without storing it. With forceSet false the web view is moved only if the
// padding differs, and without a loading URL nothing is shown.
void QVWWebViewController::applyConfig(const std::shared_ptr<QVWWebVCNavigationBarConfig>& config)
{
    updateCurentNavigationBarConfig(config, loadingUrl(), false);
}

// The bar's configuration goes first; then the title view is reset and given the tap handlers and
// images of this dictionary alone. The reset also happens when the dictionary yields no
// configuration.
void QVWWebViewController::setNavigationBarConfigFromPage(const Value& dict)
{
    storeAndApply(QVWWebVCNavigationBarConfig::initWithDict(dict, m_selectedNavigationBarConfig));
    auto title = titleView();
    title->reset();
    // The blocks made below are handed to the title view. A strong pointer in them could keep the
    // screen alive through its own title view.
    std::weak_ptr<QVWWebViewController> weak = weakSelf();
    // Makes a tap block that calls the named page handler without data and does nothing once the
    // screen has gone.
    auto callPage = [weak](const std::string& name) {
        return [weak, name] {
            if (auto self = weak.lock())
                self->m_webViewBridge->callHandler(name);
        };
    };
    Value callbacks = NSDictionaryUtil::getDictionaryArrayWithItemClass(dict, "titleCallback", Value::array(), ValueKind::Dictionary);
    for (const auto& element : callbacks) {
        auto name = NSDictionaryUtil::getDictionaryString(element, "callbackHandlerName", std::nullopt);
        // The name does two jobs: it picks the part of the title and is itself the page handler
        // called. An element {"callbackHandlerName": "titleLeftClickHandler"} makes taps on the
        // left image call "titleLeftClickHandler". A missing or different name matches no branch
        // and is skipped.
        if (name == kTitleClickHandlers[0])
            title->setLeftImageViewClickBlock(callPage(*name));
        else if (name == kTitleClickHandlers[1])
            title->setTitleLabelClickBlock(callPage(*name));
        else if (name == kTitleClickHandlers[2])
            title->setRightImageViewClickBlock(callPage(*name));
    }
    if (auto left = NSDictionaryUtil::getDictionaryString(dict, "titleLeftImage", std::nullopt))
        title->setLeftImageURL(left);
    if (auto right = NSDictionaryUtil::getDictionaryString(dict, "titleRightImage", std::nullopt))
        title->setRightImageURL(right);
}

// Builds the right side of the bar from the page's list and stores it in the configuration in
// force, so that later configurations carry it over. An empty list changes nothing and returns
// false.
bool QVWWebViewController::setNavigationBarButtonsFromPage(const Value& list)
{
    if (list.empty())
        return false;
    std::weak_ptr<QVWWebViewController> weak = weakSelf();
    std::vector<std::shared_ptr<QVWCustomBarButtonViewItem>> items;
    for (const auto& element : list) {
        // The limit counts finished items, so elements that are no dictionaries or yield no item
        // use up no place.
        if (items.size() == kMaxNavigationBarButtons)
            break;
        if (!element.is_object())
            continue;
        // A tap reaches the page only if the button has both an id and a handler name. The id goes
        // along as data, so several buttons can share one handler and still be told apart.
        auto buttonCfg = QVWNavigationBarButtonCfgV2::initWithDict(element, [weak](QVWNavigationBarButtonCfgV2& tapped) {
            auto self = weak.lock();
            if (self && tapped.buttonId && tapped.callbackHandlerName)
                self->m_webViewBridge->callHandler(*tapped.callbackHandlerName, Value(*tapped.buttonId));
        });
        // The page's first button ends up rightmost.
        if (auto item = QVWNBE_BarButtonViewItemWithButtonCfgV2(buttonCfg))
            items.insert(items.begin(), item);
    }
    auto barItem = qvw_multiButtonBarButtonItemWithItems(items);
    // Stays empty if no combined bar item was made; applying it then removes the page's earlier
    // buttons.
    std::vector<std::shared_ptr<UIBarButtonItem>> rightItems;
    if (barItem) {
        rightItems.push_back(barItem);
        // The title attributes follow the tint in force at this moment; without a configuration
        // the default style is used.
        bool light = m_selectedNavigationBarConfig && m_selectedNavigationBarConfig->tintColorType == QVWWebVCNavigationBarConfig::kTintColorTypeLight;
        settitleTextAttributesToBarButtonItems(rightItems, light ? QVWNavigationBarStyleLight : QVWNavigationBarStyleDefault);
    }
    // The buttons are written into the stored object in place, so a screen without one first gets
    // its own copy of the defaults.
    if (!m_selectedNavigationBarConfig)
        m_selectedNavigationBarConfig = std::make_shared<QVWWebVCNavigationBarConfig>(*defaultNavigationBarConfig());
    m_selectedNavigationBarConfig->rightBarButtons = std::move(rightItems);
    applyConfig(m_selectedNavigationBarConfig);
    return true;
}

// Opens the native screen named by "viewType" and reports through replyWith. A route that can be
// opened gets 1, the reserved names have branches of their own, and a missing or unknown name ends
// at -1.
void QVWWebViewController::pushViewControllerFromPage(const Value& dict, const std::function<void(int code)>& replyWith)
{
    // Set whatever follows: the screen leaves the stack once it has gone.
    m_killSelfWhenDisappear = NSDictionaryUtil::getDictionaryBool(dict, "shouldCloseWebViewControllerAfterPush", false);
    auto viewType = NSDictionaryUtil::getDictionaryString(dict, "viewType", std::nullopt);
    if (viewType) {
        // Routes are tried before the reserved names, so a registered route wins over a reserved
        // name.
        std::string route = qvw_routeURL(*viewType);
        if (QVWRouter::canOpenURL(route, true)) {
            // A missing "data" and a JSON null both reach the router as no data.
            std::optional<Value> data;
            if (dict.contains("data") && !dict["data"].is_null())
                data = dict["data"];
            QVWRouter::openURL(route, data, nullptr);
            replyWith(1);
            return;
        }
        if (*viewType == kReservedViewTypes[0]) {
            Value data = NSDictionaryUtil::getDictionaryDictionary(dict, "data", Value::object());
            if (data.contains("webUrl") && NSDictionaryUtil::getDictionaryString(data, "webUrl", std::nullopt) == std::string())
                replyWith(-1);
            return;
        }
        if (*viewType == kReservedViewTypes[1] || *viewType == kReservedViewTypes[2])
            return;
    }
    replyWith(-1);
}

// Registers each handler through add, which wraps the body with the check for a live screen. The
// bridge must exist before this call, since it is used at once.
void QVWWebViewController::registerJSBridgeHandler()
{
    // The bridge keeps the handlers and the screen keeps the bridge, so a strong pointer here
    // would form a cycle and the screen would never be freed.
    std::weak_ptr<QVWWebViewController> weak = weakSelf();
    auto bridge = m_webViewBridge;
    // repliesWhenGone: a gone screen still answers the page, with no data.
    auto add = [&](const char* name, bool repliesWhenGone, Body body) {
        bridge->registerHandler(name, [weak, repliesWhenGone, body = std::move(body)](const std::optional<Value>& data, const Respond& respond) {
            // The locked pointer keeps the screen alive until the body returns, even if the body
            // takes it off the stack.
            auto self = weak.lock();
            if (self)
                body(*self, data, respond);
            else if (repliesWhenGone && respond)
                respond(std::nullopt);
        });
    };
    // A configuration of one page key over the one in force.
    auto oneKey = [](const char* key, const Value& value, QVWWebViewController& screen) {
        // Data 20 for "topPadding" becomes {"topPadding": 20} and is read by initWithDict like a
        // full dictionary. The result is null while no configuration is in force.
        return QVWWebVCNavigationBarConfig::initWithDict(Value { { key, value } }, screen.m_selectedNavigationBarConfig);
    };

    add("setNavigationBarTitle", true, [](QVWWebViewController& screen, const std::optional<Value>& data, const Respond& respond) {
        if (!isKind(data, ValueKind::Dictionary))
            return reply(respond, -1);
        // An empty dictionary gives a null configuration, which storeAndApply ignores; the page is
        // still answered with 1.
        screen.storeAndApply(QVWWebVCNavigationBarConfig::initWithDict(data, screen.m_selectedNavigationBarConfig));
        reply(respond, 1);
    });
    // The data is the channels themselves, such as {"red": 255, "green": 0, "blue": 0, "alpha":
    // 255}; oneKey puts them under "color".
    add("setNavigationBarColor", true, [oneKey](QVWWebViewController& screen, const std::optional<Value>& data, const Respond& respond) {
        if (!isKind(data, ValueKind::Dictionary))
            return reply(respond, -1);
        // Shown, not kept: the next appearance brings back the colour in force.
        if (auto config = oneKey("color", *data, screen))
            screen.applyConfig(config);
        reply(respond, 1);
    });
    add("setWebViewTopPadding", true, [oneKey](QVWWebViewController& screen, const std::optional<Value>& data, const Respond& respond) {
        if (!isKind(data, ValueKind::Number))
            return reply(respond, -1);
        // The one-key dictionary leaves automatic padding off, so the page's number is the one
        // used.
        screen.storeAndApply(oneKey("topPadding", *data, screen));
        reply(respond, 1);
    });
    add("setBarLineHidden", true, [oneKey](QVWWebViewController& screen, const std::optional<Value>& data, const Respond& respond) {
        if (!isKind(data, ValueKind::Number))
            return reply(respond, -1);
        // Any number other than 0 hides the line, because boolOf compares with 0.
        screen.storeAndApply(oneKey("barLineHidden", *data, screen));
        reply(respond, 1);
    });
    add("setNavigationBarTintColorType", true, [oneKey](QVWWebViewController& screen, const std::optional<Value>& data, const Respond& respond) {
        // Checked before the configuration reader truncates: 1.5 is refused here, whereas the
        // reader would take it as 1.
        if (!isKind(data, ValueKind::Number) || (numberOf(*data) != 1 && numberOf(*data) != 2))
            return reply(respond, -1);
        screen.storeAndApply(oneKey("tintColorType", *data, screen));
        reply(respond, 1);
    });
    add("setNavigationBarConfig", true, [](QVWWebViewController& screen, const std::optional<Value>& data, const Respond& respond) {
        if (!isKind(data, ValueKind::Dictionary))
            return reply(respond, -1);
        screen.setNavigationBarConfigFromPage(*data);
        reply(respond, 1);
    });
    add("setNavigationBarButtons", true, [](QVWWebViewController& screen, const std::optional<Value>& data, const Respond& respond) {
        if (!isKind(data, ValueKind::Array))
            return reply(respond, -1);
        if (screen.setNavigationBarButtonsFromPage(*data))
            reply(respond, 1);
    });
    add("popViewController", true, [](QVWWebViewController& screen, const std::optional<Value>&, const Respond& respond) {
        screen.doPopOut();
        reply(respond, 1);
    });
    add("popToRootViewController", true, [](QVWWebViewController& screen, const std::optional<Value>&, const Respond& respond) {
        // A screen outside a navigation stack has nothing to pop, and the page is answered with 1
        // all the same.
        if (auto* navigation = screen.navigationController())
            navigation->popToRootViewControllerAnimated(true);
        reply(respond, 1);
    });
    add("pushViewController", true, [](QVWWebViewController& screen, const std::optional<Value>& data, const Respond& respond) {
        if (!isKind(data, ValueKind::Dictionary))
            return reply(respond, -1);
        // The responder is captured by value, so the push code deals in plain codes and needs to
        // know nothing of the bridge.
        screen.pushViewControllerFromPage(*data, [respond](int code) { reply(respond, code); });
    });
    add("openThirdWebsite", true, [](QVWWebViewController&, const std::optional<Value>& data, const Respond& respond) {
        // Data that is no text, or a text that makes no URL, leaves this empty, and the page is
        // answered with -1 without the system being asked.
        auto url = isKind(data, ValueKind::String) && data->is_string() ? NSURL::URLWithString(data->get<std::string>()) : std::nullopt;
        reply(respond, url && UIApplication::sharedApplication().openURL(url->absoluteString()) ? 1 : -1);
    });
    add("hudLoading", true, [](QVWWebViewController& screen, const std::optional<Value>& data, const Respond& respond) {
        // Missing or non-numeric data becomes -1 and so shares the refusal branch with numbers
        // other than 0 and 1.
        double number = isKind(data, ValueKind::Number) ? numberOf(*data) : -1;
        if (number == 1)
            showActivityIndicatorViewWithTitle(*screen.view(), std::string());
        else if (number == 0)
            hideActivityIndicatorView(*screen.view());
        else
            reply(respond, -1);
    });
    // Registered with repliesWhenGone false: the live handler sends no reply either, so the page
    // sees the same in both cases.
    add("showLoading", false, [](QVWWebViewController& screen, const std::optional<Value>&, const Respond&) {
        showActivityIndicatorViewWithTitle(*screen.view(), std::string());
    });
    add("hideLoading", false, [](QVWWebViewController& screen, const std::optional<Value>&, const Respond&) {
        hideActivityIndicatorView(*screen.view());
    });
    add("checkPermissionStatus", true, [](QVWWebViewController&, const std::optional<Value>& data, const Respond& respond) {
        if (!isKind(data, ValueKind::Number))
            reply(respond, -1);
    });
    add("jumpToPermissionSetting", true, [](QVWWebViewController&, const std::optional<Value>& data, const Respond& respond) {
        if (!isKind(data, ValueKind::Number))
            return reply(respond, -1);
        // The settings are opened for the number 1 alone; others stop at the comparison. The reply
        // is a bare bool, not the usual code and message.
        bool opened = numberOf(*data) == 1 && UIApplication::sharedApplication().openURL(UIApplicationOpenSettingsURLString);
        if (respond)
            respond(Value(opened));
    });
    add("closeWebViewBounces", true, [](QVWWebViewController& screen, const std::optional<Value>& data, const Respond& respond) {
        if (!isKind(data, ValueKind::Dictionary))
            return reply(respond, -1);
        // A dictionary without "isBounces" turns bouncing off.
        screen.webView()->scrollView()->setBounces(NSDictionaryUtil::getDictionaryBool(*data, "isBounces", false));
        reply(respond, 1);
    });
    add("jumpWXMiniProgram", true, [](QVWWebViewController&, const std::optional<Value>& data, const Respond& respond) {
        if (!isKind(data, ValueKind::Dictionary))
            return reply(respond, -1);
        std::string route = qvw_routeURL("jumpWXMiniProgram");
        if (!QVWRouter::canOpenURL(route, true))
            return;
        // The router gets the page's dictionary unchanged.
        QVWRouter::openURL(route, data, nullptr);
        reply(respond, 1);
    });
}
