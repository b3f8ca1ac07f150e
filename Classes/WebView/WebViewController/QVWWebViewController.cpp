/*
 * Runs a screen around one web view: it builds the view, bridge and bar items, loads the address
 * and moves through page history or off the screen. viewDidLoad creates the bridge, registers the
 * page's handlers and then copies m_url to m_currentUrl, from which loadCurrentUrl builds the
 * request with its language and cookies. Navigation callbacks then either reveal the first page or
 * put the reload background in its place, with m_hasLoadedInitialUrl separating the first page
 * from later ones. Changes in the web view's back history decide both the pop gesture and the
 * close button. A long press runs a separate path: script, download, QR reading, then a menu that
 * works on m_saveImage and m_qrCode.
 */
#include "WebView/WebViewController/QVWWebViewController.h"

#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWActionSheet.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundView.h"
#include "QVBluetoothUIKit/BaseView/WDTitleView.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/QVWRouteScheme.h"
#include "QVBluetoothUIKit/HUD/UIView+QVWProgressHUD.h"
#include "QVBluetoothUIKit/HUD/UIViewController+QVWProgressHUD.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "Router/QVWRouter.h"
#include "Router/QVWRouterTool.h"
#include "WebView/Cookie/QVWCookieManager.h"
#include "WebView/Cookie/QVWWebKitSupport.h"
#include "WebView/JSBridge/QVWKWebViewBridge.h"
#include "WebView/QVWStaticUrlManager.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/NSBundle.h"
#include "foundation/NSCharacterSet.h"
#include "foundation/NSNotificationCenter.h"
#include "foundation/NSString+Format.h"
#include "foundation/NSString.h"
#include "graphics/NSAttributedString.h"
#include "graphics/QRCodeDetector.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "network/NSHTTPCookie.h"
#include "network/NSHTTPCookieStorage.h"
#include "network/NSURLSession.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIButton.h"
#include "uikit/UIDevice.h"
#include "uikit/UILabel.h"
#include "uikit/UILongPressGestureRecognizer.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIPhotoAlbum.h"
#include "uikit/UIScreen.h"
#include "webkit/BoundedJSON.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <strings.h>

namespace {

constexpr CGFloat kBarButtonFontSize = 14;
constexpr CGFloat kBarButtonHeight = 44;
constexpr CGFloat kBarButtonTop = 0.5;
// Enters the layout twice, in the close button's x and in the container's width, so both must use
// the same value.
constexpr CGFloat kCloseButtonGap = 7;

// A key without a localized string gives an empty text, so callers need no check of their own.
std::string text(const std::string& key)
{
    return qv_localizedStringForKey(key).value_or("");
}

// The back button's offset, which the bar's own margins ask for by system version.
CGFloat titleXOffset()
{
    const std::string& version = UIDevice::currentDevice().systemVersion();
    // atof stops at the first character that does not fit a number, so "10.3.1" gives 10.3 and the
    // offset -35, while "12.0" gives -8. Text that is no number gives 0 and falls through to -18.
    double major = std::atof(version.c_str());
    if (major >= 11.0)
        return -8;
    if (major >= 9.0)
        return -35;
    return -18;
}

// The width the label asks for by its current text and font, so title and font must be set before
// this is used for a frame. A button without a label counts as 0.
CGFloat neededTitleWidth(const UIButton& button)
{
    return button.titleLabel() ? button.titleLabel()->intrinsicContentSize().width : 0;
}

std::shared_ptr<UIButton> barButton()
{
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(kBarButtonFontSize));
    button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    return button;
}

// Compares without regard to case, so "HTTPS" matches "https". A missing address or one without a
// scheme matches nothing.
bool schemeIs(const std::optional<NSURL>& url, const char* scheme)
{
    return url && url->scheme() && strcasecmp(url->scheme()->c_str(), scheme) == 0;
}

// The maker's pages speak the framework's language, which they read from "lang" in the query;
// an address that names a language keeps it, and other origins are not told.
NSURL inFrameworkLanguage(const NSURL& url)
{
    if (!QVWCookieManager::isMakerWebURL(url) || std::ranges::any_of(url.queryItems(), [](const NSURLQueryItem& item) { return item.name == "lang"; }))
        return url;
    const std::string& text = url.absoluteString();
    // The parameter has to go before the fragment. Without a '#', find gives npos, which min turns
    // into the text's length, so the second substr in the result is empty.
    const auto end = std::min(text.find('#'), text.size());
    // No query needs a "?", an empty one already ends in "?", and a filled one needs "&". With the
    // language "en", "page#top" becomes "page?lang=en#top" and "page?a=1#top" becomes
    // "page?a=1&lang=en#top". If the result does not parse, the address goes out unchanged.
    const char* separator = !url.query() ? "?" : url.query()->empty() ? "" : "&";
    return NSURL::URLWithString(text.substr(0, end) + separator + "lang=" + currentLanguage() + text.substr(end)).value_or(url);
}

// The picture under a long press, fetched and read off the main thread.
struct PressedImage {
    std::shared_ptr<UIImage> image;
    std::optional<std::string> qrCode;
};

// Uses its argument alone and no screen state, which lets it run on the download's thread. Missing
// data or data that is no picture leaves the image null, and the caller then shows no menu.
PressedImage readPressedImage(const std::optional<Data>& data)
{
    PressedImage pressed;
    pressed.image = data ? UIImage::imageWithData(*data) : nullptr;
    if (pressed.image && pressed.image->CGImage()) {
        // A picture may hold several codes; the first one found is the one offered in the menu.
        auto messages = QRCodeDetector::messagesInImage(*pressed.image->CGImage());
        if (!messages.empty())
            pressed.qrCode = messages.front();
    }
    return pressed;
}

} // namespace

QVWWebViewController::~QVWWebViewController()
{
    std::fprintf(stderr, "%s %s\n", "QVWWebViewController", "dealloc");
    NSNotificationCenter::defaultCenter().removeObserver(this);
    // Reads the member and not webView(), which would create a web view here and call
    // shared_from_this() on an object whose last owner is already gone. A screen whose view never
    // loaded skips this part.
    if (m_webView) {
        // The id is 0 until webView() has added the observer.
        if (m_canGoBackObserver)
            m_webView->removeCanGoBackObserver(m_canGoBackObserver);
        hideActivityIndicatorView(*m_webView);
    }
}

// --- Route ---

void QVWWebViewController::registerRoutes()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        // Takes the address from "url" in the user info and opens nothing if it is missing, not a
        // string or not parseable. An address in the app's own scheme is unpacked for the page
        // address and bar options in its query; any other address is loaded as it stands, with
        // title and pop behaviour read from the user info.
        QVWRouter::registerURLPattern(qvw_routeURL(kRouteName), [](const QVWRouterParameters& parameters) {
            std::optional<std::string> urlText;
            if (parameters.userInfo && parameters.userInfo->is_object() && parameters.userInfo->contains("url") && (*parameters.userInfo)["url"].is_string())
                urlText = (*parameters.userInfo)["url"].get<std::string>();
            auto url = urlText ? NSURL::URLWithString(*urlText) : std::nullopt;
            if (!url)
                return;
            auto screen = QVWWebViewController::make();
            if (isQVWSchemeRequest(url)) {
                // In the app's own scheme the host selects the target: "web" belongs here, and any
                // other host ends without a push.
                if (!url->host() || *url->host() != "web")
                    return;
                auto query = QVWRouterTool::parameterWithURL(url).value_or(std::map<std::string, std::string> {});
                // The text must be exactly "true"; "1" or "TRUE" keeps the bar.
                bool hidden = query.count("notitlebar") && query["notitlebar"] == "true";
                std::optional<NSURL> pageUrl;
                if (auto target = query.find("url"); target != query.end()) {
                    // Text that cannot be percent-decoded is used as received. If the decoded text
                    // does not parse as a URL, for instance because it holds characters a URL may
                    // not contain, it is percent-encoded and tried once more.
                    auto decoded = stringByRemovingPercentEncoding(target->second).value_or(target->second);
                    pageUrl = NSURL::URLWithString(decoded);
                    if (!pageUrl)
                        if (auto encoded = stringByAddingPercentEncodingWithAllowedCharacters(decoded, NSCharacterSet::URLPathAllowedCharacterSet()))
                            pageUrl = NSURL::URLWithString(*encoded);
                }
                screen->set_navigationBarHidden(hidden);
                // Without a bar the page starts at the screen's top edge, so the padding and the
                // line under the bar go too.
                if (hidden) {
                    screen->set_topPadding(0);
                    screen->set_barLineHidden(true);
                }
                screen->setHidesBottomBarWhenPushed(true);
                screen->setUrl(pageUrl);
            } else {
                screen->setUrl(url);
                // Dereferencing is sound here because the address itself was read from this
                // object, so it exists and is a JSON object.
                const Value& info = *parameters.userInfo;
                // Into the bar configuration too, which every appearance applies.
                std::string title = info.contains("title") && info["title"].is_string() ? info["title"].get<std::string>() : std::string();
                screen->titleView()->setTitle(title);
                screen->set_title(title);
                screen->setShouldPopToRootView(info.contains("shouldPopToRootView") && info["shouldPopToRootView"].is_boolean()
                    && info["shouldPopToRootView"].get<bool>());
            }
            QVWRouterTool::pushToViewControllerWithRouterParameters(parameters, screen);
        });
    });
}

// --- Parts made on first use ---

const std::shared_ptr<WKWebView>& QVWWebViewController::webView()
{
    // Setting the delegate needs shared_from_this(), so the screen must already be owned by a
    // shared_ptr, as make() arranges; a call from a constructor would throw.
    if (!m_webView) {
        m_webView = QVWWebKitSupport::createSharableWKWebView();
        m_webView->setAllowsBackForwardNavigationGestures(true);
        // The web view gets weak references to the screen, here and in the observer below. The
        // screen owns the web view, so a strong reference back would keep both alive for good.
        m_webView->setUIDelegate(std::weak_ptr<WKUIDelegate>(std::static_pointer_cast<QVWWebViewController>(shared_from_this())));
        std::weak_ptr<QVWWebViewController> weak = weakSelf();
        m_canGoBackObserver = m_webView->addCanGoBackObserver([weak](bool canGoBack) {
            if (auto self = weak.lock())
                self->canGoBackDidChange(canGoBack);
        });
        m_webView->scrollView()->setBounces(false);
    }
    return m_webView;
}

const std::shared_ptr<QVWGSTableViewBackgroundView>& QVWWebViewController::loadingBackgroundView()
{
    if (!m_loadingBackgroundView) {
        // Asking for view() before it is loaded would start loading it, so the screen's bounds
        // stand in until then. The constraints made later decide the final size.
        m_loadingBackgroundView = QVWGSTableViewBackgroundView::make(isViewLoaded() ? view()->frame() : UIScreen::mainScreen().bounds());
        m_loadingBackgroundView->setDelegate(std::static_pointer_cast<QVWWebViewController>(shared_from_this()));
    }
    return m_loadingBackgroundView;
}

const std::shared_ptr<WDTitleView>& QVWWebViewController::titleView()
{
    if (!m_titleView) {
        m_titleView = WDTitleView::initWithFrame(CGRectMake(0, 0, 100, 40));
        m_titleView->setUserInteractionEnabled(true);
    }
    return m_titleView;
}

// viewDidLoad selects this very object, not a copy, when the creator chose no configuration. From
// then on a field written through one pointer is seen through the other.
const std::shared_ptr<QVWWebVCNavigationBarConfig>& QVWWebViewController::defaultNavigationBarConfig()
{
    if (!m_defaultNavigationBarConfig) {
        auto config = std::make_shared<QVWWebVCNavigationBarConfig>();
        config->title = "";
        config->color = UIColor::whiteColor();
        config->tintColorType = QVWWebVCNavigationBarConfig::kTintColorTypeDark;
        config->topPadding = QVWWebVCNavigationBarConfig::deviceTopPadding();
        config->barLineHidden = true;
        config->autoResetToDefaultConfigWhtenOpenLink = true;
        config->backButtonType = QVWWebVCNavigationBarConfig::kBackButtonTypeBackAndClose;
        m_defaultNavigationBarConfig = config;
    }
    return m_defaultNavigationBarConfig;
}

const std::shared_ptr<UIButton>& QVWWebViewController::realBackButton()
{
    if (!m_realBackButton) {
        m_realBackButton = barButton();
        m_realBackButton->setTitle("", UIControlStateNormal);
        m_realBackButton->addTarget(std::static_pointer_cast<QVWWebViewController>(shared_from_this()), &QVWWebViewController::backBtnAction,
            UIControlEventTouchUpInside);
        m_realBackButton->setFrame(CGRectMake(titleXOffset(), kBarButtonTop, std::ceil(neededTitleWidth(*m_realBackButton)), kBarButtonHeight));
    }
    return m_realBackButton;
}

const std::shared_ptr<UIButton>& QVWWebViewController::realCloseButton()
{
    if (!m_realCloseButton) {
        m_realCloseButton = barButton();
        m_realCloseButton->setTitle(text("device_heart_close_mode"), UIControlStateNormal);
        m_realCloseButton->addTarget(std::static_pointer_cast<QVWWebViewController>(shared_from_this()), &QVWWebViewController::tryPop,
            UIControlEventTouchUpInside);
        // Placed from the back button's frame, which is why that button is created first. With a
        // back button at x -8 and 30 wide, its right edge is 22 and the close button starts at 22
        // + 7 = 29.
        CGRect back = realBackButton()->frame();
        // One point is added before rounding up, so a title 27.4 wide gets ceil(28.4) = 29.
        m_realCloseButton->setFrame(CGRectMake(CGRectGetMaxX(back) + kCloseButtonGap, kBarButtonTop,
            std::ceil(neededTitleWidth(*m_realCloseButton) + 1), kBarButtonHeight));
        // Starts hidden because a new page has no history; updateLeftBarButtonItemWithType shows
        // it once the page can go back.
        m_realCloseButton->setHidden(true);
    }
    return m_realCloseButton;
}

const std::shared_ptr<UIBarButtonItem>& QVWWebViewController::backBarButtonItem()
{
    if (!m_backBarButtonItem) {
        auto back = realBackButton();
        auto close = realCloseButton();
        // Both buttons share one container, and so one bar item, wide enough for the two and the
        // gap: 30 + 29 + 7 gives 66. Touches outside a view's bounds do not reach its subviews, so
        // a narrower container would leave part of the close button dead.
        auto container = UIView::make(CGRectMake(0, 0, back->frame().size.width + close->frame().size.width + kCloseButtonGap, kBarButtonHeight));
        container->addSubview(back);
        container->addSubview(close);
        m_backBarButtonItem = UIBarButtonItem::initWithCustomView(container);
    }
    return m_backBarButtonItem;
}

const std::shared_ptr<UIBarButtonItem>& QVWWebViewController::xImageBackBarButtonItem()
{
    if (!m_xImageBackBarButtonItem) {
        auto image = qv_bluetoothUIImage("ic_close_black");
        // Template rendering makes the picture take the bar's tint colour instead of its own
        // black, so it stays visible when the page changes the bar's style.
        m_xImageBackBarButtonItem = UIBarButtonItem::initWithImage(image ? image->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate) : nullptr,
            UIBarButtonItemStyle::Plain, std::static_pointer_cast<QVWWebViewController>(shared_from_this()), &QVWWebViewController::tryPop);
    }
    return m_xImageBackBarButtonItem;
}

// --- Life cycle ---

void QVWWebViewController::loadView()
{
    auto root = UIView::make(UIScreen::mainScreen().bounds());
    // The root is set before the parts are created, so that the background can take its frame. The
    // web view is added last and covers the background, which therefore shows only while the web
    // view is hidden or see-through.
    setView(root);
    root->addSubview(loadingBackgroundView());
    root->addSubview(webView());
}

void QVWWebViewController::viewDidLoad()
{
    QVWBaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<QVWWebViewController>(shared_from_this());
    // Fields a creator set before the view loaded stay.
    if (!m_selectedNavigationBarConfig)
        m_selectedNavigationBarConfig = defaultNavigationBarConfig();
    // The same flag is checked in updateLeftBarButtonItemWithType, so the left side of the bar
    // stays untouched for the screen's whole life when the creator asks for that.
    if (!m_shouldHideCustomBackAndCloseButton) {
        navigationItem()->setLeftItemsSupplementBackButton(true);
        navigationItem()->setLeftBarButtonItem(backBarButtonItem());
    }
    m_hasLoadedInitialUrl = false;
    // The top distance comes from the configuration's padding; an automatic safe-area inset would
    // be added on top of it.
    webView()->scrollView()->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::Never);
    navigationItem()->setTitleView(titleView());
    view()->setBackgroundColor(UIColor::whiteColor());
    // Every page message on the console, in the host's debug builds only.
    if (QVWStaticUrlManager::shareInstance().vConsole())
        QVWKWebViewBridge::enableLogging();
    // The order matters: the bridge must exist before handlers are registered on it, and both must
    // be ready before the load starts, or an early call from the page would find no handler. The
    // bridge passes navigation events on to this screen, which it holds weakly.
    m_webViewBridge = QVWKWebViewBridge::bridgeForWebView(webView());
    m_webViewBridge->setWebViewDelegate(std::weak_ptr<WKNavigationDelegate>(self));
    registerJSBridgeHandler();
    // The address is taken over once. A setUrl() after this point changes m_url but not what is
    // loaded or reloaded.
    m_currentUrl = m_url;
    loadCurrentUrl();
    view()->setNeedsUpdateConstraints();
    auto longPress = UILongPressGestureRecognizer::initWithTarget(self, &QVWWebViewController::handleLongPress);
    longPress->setMinimumPressDuration(kLongPressDuration);
    // Without the delegate's consent to simultaneous recognition, the web view's own recognizers
    // could keep this one from firing.
    longPress->setDelegate(self);
    webView()->addGestureRecognizer(longPress);
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(self, &QVWWebViewController::handleDidEnterBackgroupNotification, UIApplicationDidEnterBackgroundNotification);
    center.addObserver(self, &QVWWebViewController::handleWillEnterForegroundNotification, UIApplicationWillEnterForegroundNotification);
}

void QVWWebViewController::updateViewConstraints()
{
    // UIKit may call this many times, while the constraints may be made just once; a second set
    // would pile up on the first.
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        auto root = view();
        mas_makeConstraints(loadingBackgroundView(), [&](MASConstraintMaker& make) { make.edges().equalTo(root); });
        // Remembered so that a later configuration can be compared with the padding actually used.
        m_topPaddingInForce = m_selectedNavigationBarConfig ? m_selectedNavigationBarConfig->topPadding : 0;
        mas_makeConstraints(webView(), [&](MASConstraintMaker& make) {
            make.top().equalTo(mas_top(root)).offset(m_topPaddingInForce);
            make.leading().trailing().equalTo(root);
            // The offset is negative because y grows downwards: a bottom padding of 20 ends the
            // web view 20 points above the root's bottom edge.
            make.bottom().equalTo(mas_bottom(root)).offset(-m_bottomPadding);
        });
    }
    QVWBaseViewController::updateViewConstraints();
}

void QVWWebViewController::viewWillAppear(bool animated)
{
    QVWBaseViewController::viewWillAppear(animated);
    // With page history, the edge swipe belongs to the web view's own back gesture; the navigation
    // controller's pop swipe would otherwise leave the screen instead of going back one page.
    setPopGestureEnabled(!webView()->canGoBack());
    m_webViewBridge->callHandler("onShow", Value::object());
    updateCurentNavigationBarConfig(m_selectedNavigationBarConfig, loadingUrl(), false);
    setExtendedLayoutIncludesOpaqueBars(true);
}

// Applies the configuration a second time, now that the transition is over, with the same
// arguments as in viewWillAppear.
void QVWWebViewController::viewDidAppear(bool animated)
{
    QVWBaseViewController::viewDidAppear(animated);
    updateCurentNavigationBarConfig(m_selectedNavigationBarConfig, loadingUrl(), false);
}

void QVWWebViewController::viewWillDisappear(bool animated)
{
    QVWBaseViewController::viewWillDisappear(animated);
    hideWebViewActivityIndicator();
    // The recognizer belongs to the navigation controller and is shared by its screens, so it must
    // be switched back on before another screen takes over.
    setPopGestureEnabled(true);
    m_webViewBridge->callHandler("onHideOrClose", Value::object());
}

void QVWWebViewController::viewDidDisappear(bool animated)
{
    QVWBaseViewController::viewDidDisappear(animated);
    if (!m_killSelfWhenDisappear)
        return;
    std::weak_ptr<UINavigationController> weakNavigation;
    if (auto* navigation = navigationController())
        weakNavigation = std::static_pointer_cast<UINavigationController>(navigation->shared_from_this());
    auto self = std::static_pointer_cast<QVWWebViewController>(shared_from_this());
    // Changing the stack waits for the next turn of the main queue, outside the transition that
    // called this method. The block holds the screen strongly, so it survives its own removal
    // until the close report is sent, but holds the navigation controller weakly.
    dispatch_async(dispatch_get_main_queue(), [self, weakNavigation] {
        // A stack of one is left alone, since a navigation controller should not lose its last
        // screen. From [A, this, B] the result is [A, B].
        if (auto navigation = weakNavigation.lock(); navigation && navigation->viewControllers().size() >= 2) {
            auto controllers = navigation->viewControllers();
            std::erase(controllers, self);
            // Equal sizes mean this screen was not in the stack, for instance because it was
            // popped, and the stack is not set again. The close report follows either way.
            if (controllers.size() != navigation->viewControllers().size())
                navigation->setViewControllers(controllers, false);
        }
        self->reportCloseEvents();
    });
}

std::optional<NSURL> QVWWebViewController::loadingUrl()
{
    // The view names its URL once the load has really started.
    auto url = webView()->URL();
    return url ? url : m_currentUrl;
}

// Does nothing when the screen is not inside a navigation controller.
void QVWWebViewController::setPopGestureEnabled(bool enabled)
{
    if (auto* navigation = navigationController(); navigation && navigation->interactivePopGestureRecognizer())
        navigation->interactivePopGestureRecognizer()->setEnabled(enabled);
}

void QVWWebViewController::hideWebViewActivityIndicator()
{
    // Tests the member so that hiding an indicator never creates a web view.
    if (m_webView)
        hideActivityIndicatorView(*m_webView);
}

// --- Loading ---

void QVWWebViewController::loadCurrentUrl()
{
    if (!m_currentUrl)
        return;
    // The indicator belongs to the wait for the first page; later loads run without it.
    if (!m_hasLoadedInitialUrl && !m_shouldHiddenActivityView)
        showActivityIndicatorViewWithTitle(*webView(), std::string());
    // A failed first load hides the web view, so a retry from the reload background has to bring
    // it back.
    webView()->setHidden(false);
    NSMutableURLRequest request(inFrameworkLanguage(*m_currentUrl), kRequestTimeout);
    // The cookies are set before they are read for the header, and both steps use the plain
    // address, without the added language.
    QVWCookieManager::setBaseCookieWithURL(*m_currentUrl);
    auto cookie = QVWCookieManager::readCurrentCookie(*m_currentUrl);
    // An empty cookie text is passed as no value, so the request carries no empty "Cookie" header.
    request.setValue(cookie.empty() ? std::nullopt : std::optional<std::string>(cookie), "Cookie");
    webView()->loadRequest(request);
}

// Runs after each finished navigation, because a new document starts with a fresh script context
// and knows nothing of what was injected before. The script goes in first, then the bridge is told
// that the native side is ready.
void QVWWebViewController::setUpJSBridge()
{
    m_webViewBridge->injectJavascriptFile();
    m_webViewBridge->nativeDidSetUp();
}

// Also accepts "file", so local pages load and pictures with such addresses pass the check in
// handleLongPress.
bool QVWWebViewController::isHttpAndHtppsRequest(const std::optional<NSURL>& url)
{
    return schemeIs(url, "http") || schemeIs(url, "https") || schemeIs(url, "file");
}

// Compares the scheme exactly, including case, unlike the check for web addresses.
bool QVWWebViewController::isQVWSchemeRequest(const std::optional<NSURL>& url)
{
    return url && url->scheme() && *url->scheme() == kQVWSchemeName;
}

bool QVWWebViewController::isOtherCustomSchemeRequest(const std::optional<NSURL>& url)
{
    return !isHttpAndHtppsRequest(url) && !isQVWSchemeRequest(url);
}

bool QVWWebViewController::webViewDecidePolicyForNavigationAction(WKWebView&, const WKNavigationAction& action, ActionDecisionHandler decisionHandler)
{
    // Web and file addresses go on; everything else, including a request without an address, is
    // cancelled. The handler is called before returning, as WebKit requires exactly one decision.
    decisionHandler(isHttpAndHtppsRequest(action.request().URL()) ? WKNavigationActionPolicy::Allow : WKNavigationActionPolicy::Cancel);
    return true;
}

bool QVWWebViewController::webViewDecidePolicyForNavigationResponse(WKWebView&, const WKNavigationResponse& navigationResponse,
    ResponseDecisionHandler decisionHandler)
{
    // Stores the response's cookies before the load is allowed to go on, so they are in place
    // before the page's content is handled. A response that is missing is still allowed.
    if (const auto& response = navigationResponse.response())
        QVWCookieManager::storeCookiesOfResponse(*response);
    decisionHandler(WKNavigationResponsePolicy::Allow);
    return true;
}

void QVWWebViewController::webViewDidReceiveCookiesOfNavigation(WKWebView&, const NSHTTPURLResponse& response)
{
    QVWCookieManager::storeCookiesOfResponse(response);
}

void QVWWebViewController::webViewDidFinishNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>&)
{

    setUpJSBridge();
    // Turns off the system's own menu on long presses, which would otherwise compete with the one
    // from handleLongPress. The style belongs to the document, so it is set again after each
    // navigation.
    webView.evaluateJavaScript("document.documentElement.style.webkitTouchCallout='none';");
    // The steps below reveal the first page and need to run once; later pages replace each other
    // inside a visible web view.
    if (m_hasLoadedInitialUrl)
        return;
    webView.setHidden(false);
    loadingBackgroundView()->setHidden(true);
    hideWebViewActivityIndicator();
    m_hasLoadedInitialUrl = true;
}

// Shared by both failure callbacks. After a first page has been shown, a failure leaves that page
// in place; before that, the background offers a reload, which leads back to loadCurrentUrl.
void QVWWebViewController::failedBeforeFirstPage()
{
    if (m_hasLoadedInitialUrl)
        return;
    webView()->setHidden(true);
    loadingBackgroundView()->setHidden(false);
    loadingBackgroundView()->showMessage(text("hint_net_off"), QVWGSTableViewBackgroundState::Failed);
    hideWebViewActivityIndicator();
}

void QVWWebViewController::webViewDidFailNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&, const std::shared_ptr<NSError>&)
{
    failedBeforeFirstPage();
}

void QVWWebViewController::webViewDidFailProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&, const std::shared_ptr<NSError>&)
{
    failedBeforeFirstPage();
}

void QVWWebViewController::gsBackgroundViewDidTriggerReload(QVWGSTableViewBackgroundView&)
{
    loadCurrentUrl();
}

std::shared_ptr<WKWebView> QVWWebViewController::webViewCreateWebViewWithConfiguration(WKWebView& webView,
    const std::shared_ptr<WKWebViewConfiguration>&, const WKNavigationAction& action)
{
    // A new window is asked for: its page replaces this one instead.
    if (!action.targetFrame() || !action.targetFrame()->isMainFrame())
        webView.loadRequest(NSMutableURLRequest(action.request().URL(), 0));
    // Null tells WebKit that no second web view was opened. The page asking for a window therefore
    // gets no window object to work with.
    return nullptr;
}

void QVWWebViewController::webViewRunJavaScriptAlertPanelWithMessage(WKWebView&, const std::string& message, const WKFrameInfo&,
    std::function<void()> completionHandler)
{
    // The page goes on at once, so a page alerting in a loop would stack dialogs without end:
    // while one of its dialogs is up, further alerts show nothing.
    if (auto shown = m_pageAlert.lock(); shown && TKAlertManager::stackContainsAlert(*shown)) {
        // WebKit expects the handler to be called exactly once for each alert, so this early way
        // out must call it as well.
        completionHandler();
        return;
    }
    auto alert = TKAlertViewController::initWithTitle(std::nullopt, BoundedJSON::excerpt(message, kMaxAlertMessageBytes), {}, std::nullopt,
        { text("dialog_qq_yes") });
    alert->show();
    // Held weakly: once the dialog is released, lock() gives null and the next alert may show.
    m_pageAlert = alert;
    completionHandler();
}

// --- Leaving ---

void QVWWebViewController::doPopOut()
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    if (m_shouldPopToRootView)
        navigation->popToRootViewControllerAnimated(true);
    else
        navigation->popViewControllerAnimated(true);
}

void QVWWebViewController::tryPop(UIButton*)
{
    doPopOut();
}

// Three stages, in this order: the page's back button object may take the tap, then page history
// is used, and the screen is left when neither applies.
void QVWWebViewController::backBtnAction(UIButton*)
{
    if (m_backbuttonObject && m_backbuttonObject->shouldCallBack())
        return;
    if (webView()->canGoBack())
        webView()->goBack();
    else
        doPopOut();
}

bool QVWWebViewController::navigationShouldPopOnBackButton()
{
    backBtnAction(nullptr);
    // backBtnAction has already gone back or popped, so the system must not pop a second time.
    return false;
}

void QVWWebViewController::reportCloseEvents()
{
    // Without a handler name there is nobody to tell, and the bridge is not used.
    if (!m_appWebViewEventDelegate || m_appWebViewEventDelegate->empty())
        return;
    m_webViewBridge->callHandler(*m_appWebViewEventDelegate, Value(1));
    std::weak_ptr<QVWWebViewController> weak = weakSelf();
    // The name stays set for one second (1.0 * NSEC_PER_SEC = 1,000,000,000 ns) and is then
    // cleared, after which further reports do nothing. The weak reference keeps the timer from
    // prolonging the screen's life.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, static_cast<std::int64_t>(kCloseReportClearDelay * NSEC_PER_SEC)), dispatch_get_main_queue(), [weak] {
        if (auto self = weak.lock())
            self->m_appWebViewEventDelegate.reset();
    });
}

// Going to the background sends the page the same event as leaving the screen, and returning sends
// "onShow" again, so the page must expect these events more than once.
void QVWWebViewController::handleDidEnterBackgroupNotification(const NSNotification&)
{
    m_webViewBridge->callHandler("onHideOrClose", Value::object());
}

void QVWWebViewController::handleWillEnterForegroundNotification(const NSNotification&)
{
    m_webViewBridge->callHandler("onShow", Value::object());
}

void QVWWebViewController::callHandlerShareResult(long code)
{
    m_webViewBridge->callHandler("shareCallback", Value { { "code", code } });
}

void QVWWebViewController::shareSuccessWithType(int type)
{
    // Calls a global function of the page directly, not a bridge handler: type 2 runs
    // "shareSuccess(2)".
    webView()->evaluateJavaScript(stringWithFormat("shareSuccess(%d)", type));
}

// --- Back and close items ---

void QVWWebViewController::canGoBackDidChange(bool canGoBack)
{
    // The swipe and the close button follow the same history state, so both are updated here,
    // whether the change came from a link, a swipe or the back button.
    setPopGestureEnabled(!canGoBack);
    if (m_selectedNavigationBarConfig)
        updateLeftBarButtonItemWithType(m_selectedNavigationBarConfig->backButtonType, loadingUrl());
}

void QVWWebViewController::updateLeftBarButtonItemWithType(unsigned long backButtonType, const std::optional<NSURL>&)
{
    // Types other than the two handled below also leave the bar as it is.
    if (m_shouldHideCustomBackAndCloseButton)
        return;
    auto item = navigationItem();
    if (backButtonType == QVWWebVCNavigationBarConfig::kBackButtonTypeCloseCross) {
        // The cross replaces the system's back arrow, while the back-and-close type below is shown
        // beside it.
        item->setLeftItemsSupplementBackButton(false);
        item->setLeftBarButtonItems({ xImageBackBarButtonItem() });
    } else if (backButtonType == QVWWebVCNavigationBarConfig::kBackButtonTypeBackAndClose) {
        item->setLeftItemsSupplementBackButton(true);
        // The item is set only if it is not already the sole one, which spares the bar a needless
        // rebuild at each history change.
        if (item->leftBarButtonItems() != std::vector<std::shared_ptr<UIBarButtonItem>> { backBarButtonItem() })
            item->setLeftBarButtonItem(backBarButtonItem());
        realCloseButton()->setHidden(!webView()->canGoBack());
    }
}

// --- Long press on a picture ---

void QVWWebViewController::handleLongPress(UILongPressGestureRecognizer* recognizer)
{
    // A long press reports several states while the finger stays down; acting on Began alone gives
    // one menu per press.
    if (!recognizer || recognizer->state() != UIGestureRecognizerState::Began)
        return;
    CGPoint point = recognizer->locationInView(webView().get());
    auto path = NSBundle::mainBundle()->pathForResource("Image", "js");
    auto script = path ? Data::dataWithContentsOfFile(*path) : std::nullopt;
    if (!script)
        return;
    // Counted after the checks above, so a press that cannot run the script does not discard the
    // picture of an earlier one.
    unsigned long generation = ++m_longPressGeneration;
    std::weak_ptr<QVWWebViewController> weak = weakSelf();
    // The helper script is evaluated before the call that follows, on each press, because the page
    // may have changed since the last one.
    webView()->evaluateJavaScript(std::string(script->view()));
    // The point is in the web view's coordinates and is written with six decimals: (12.5, 80)
    // gives "imageSourceFromPoint(12.500000, 80.000000)".
    webView()->evaluateJavaScript(stringWithFormat("imageSourceFromPoint(%f, %f)", point.x, point.y),
        [weak, generation](const std::optional<Value>& result, const std::shared_ptr<NSError>&) {
            // A result that is no string, no URL or in another scheme ends here, so a press beside
            // a picture shows nothing.
            auto url = result && result->is_string() ? NSURL::URLWithString(result->get<std::string>()) : std::nullopt;
            if (!url || !isHttpAndHtppsRequest(url))
                return;
            // The picture is fetched and read off the main thread; the menu comes back to it.
            auto task = NSURLSession::sharedSession()->dataTaskWithURL(*url,
                [weak, generation](std::optional<Data> data, std::shared_ptr<NSHTTPURLResponse>, std::shared_ptr<NSError> error) {
                    // A failed download becomes an empty PressedImage, which the test for a
                    // picture below drops silently.
                    auto pressed = std::make_shared<PressedImage>(error ? PressedImage {} : readPressedImage(data));
                    dispatch_async(dispatch_get_main_queue(), [weak, generation, pressed] {
                        auto self = weak.lock();
                        // The generation is a member used on the main thread, so it is compared
                        // after the hop back. A screen closed in the meantime no longer locks and
                        // gets no menu.
                        if (self && pressed->image && generation == self->m_longPressGeneration)
                            self->showImageMenuForImage(pressed->image, pressed->qrCode);
                    });
                });
            task->resume();
        });
}

// The order is a contract with imageMenuDidSelectIndex: 0 saves and 1 opens the QR code. A new
// entry has to be added in both places.
std::vector<std::string> QVWWebViewController::imageMenuTitles() const
{
    std::vector<std::string> titles { text("pic_download") };
    if (m_qrCode)
        titles.push_back(text("pic_qrcode"));
    return titles;
}

void QVWWebViewController::showImageMenuForImage(std::shared_ptr<UIImage> image, std::optional<std::string> qrCode)
{
    // Both members are set before the titles are built, because imageMenuTitles reads m_qrCode.
    // They stay set after the sheet opens, since the later choice works on them.
    m_saveImage = std::move(image);
    m_qrCode = std::move(qrCode);
    std::vector<std::shared_ptr<NSAttributedString>> titles;
    for (const auto& title : imageMenuTitles())
        titles.push_back(NSAttributedString::make(title));
    auto sheet = QVWActionSheet::initWithCancleButtonTitle(NSAttributedString::make(text("cancel")), std::move(titles));
    sheet->setDelegate(std::static_pointer_cast<QVWWebViewController>(shared_from_this()));
    sheet->showInView(view(), true);
}

void QVWWebViewController::actionSheetDidTapButtonAtIndex(QVWActionSheet&, long index)
{
    imageMenuDidSelectIndex(index);
}

void QVWWebViewController::imageMenuDidSelectIndex(long index)
{
    // Index 1 is checked against m_qrCode again, since openQRCode dereferences it. Other indexes
    // do nothing.
    if (index == 0)
        saveImageToAlbum();
    else if (index == 1 && m_qrCode)
        openQRCode();
}

void QVWWebViewController::saveImageToAlbum()
{
    std::weak_ptr<QVWWebViewController> weak = weakSelf();
    // Writing finishes later, so the callback holds the screen weakly and gives no hint once it is
    // gone. A null error means success.
    UIImageWriteToSavedPhotosAlbum(m_saveImage, [weak](const std::shared_ptr<NSError>& error) {
        if (auto self = weak.lock())
            showHintMessage(*self, text(error ? "hint_qrcode_save_failed" : "hint_qrcode_save_success"), kHintDuration);
    });
}

// Requires m_qrCode to be set. The text is sorted by what it contains, not by parsing: "http"
// anywhere makes it a link, with case respected.
void QVWWebViewController::openQRCode()
{
    const std::string& code = *m_qrCode;
    bool link = code.find("http") != std::string::npos;
    // Such links are not opened here: the picture is saved to the album and an alert shows the
    // text for continuing elsewhere.
    if (link && (code.find("wechat") != std::string::npos || code.find("weixin") != std::string::npos)) {
        saveImageToAlbum();
        auto alert = TKAlertViewController::initWithTitle(std::nullopt, text("pic_qrcode_openwx"),
            std::weak_ptr<TKAlertViewControllerDelegate>(std::static_pointer_cast<QVWWebViewController>(shared_from_this())), std::nullopt,
            { text("sure") });
        alert->show();
    } else if (link) {
        // Other links open in a new screen of the same class, pushed above this one, so going back
        // returns to the page with the picture.
        auto screen = QVWWebViewController::make();
        screen->setUrl(NSURL::URLWithString(code));
        if (auto* navigation = navigationController())
            navigation->pushViewController(screen, true);
    } else if (!code.empty()) {
        showWithTime(*view(), kHintDuration, text("common_failed"));
    }
}
