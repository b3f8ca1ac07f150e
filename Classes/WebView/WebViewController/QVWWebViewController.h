#pragma once

#include "QVBluetoothUIKit/BaseView/QVWActionSheetDeleagte.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundViewDelegate.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVBluetoothUIKit/BaseViewController/UINavigationController+BackButtonHandler.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewControllerDelegate.h"
#include "WebView/JSBridge/QVWBackButtonExportObject.h"
#include "WebView/WebViewController/QVWWebVCNavigationBarConfig.h"
#include "foundation/NSURL.h"
#include "foundation/Value.h"
#include "uikit/UIGestureRecognizerDelegate.h"
#include "webkit/WKNavigationDelegate.h"
#include "webkit/WKUIDelegate.h"
#include "webkit/WKWebView.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NSNotification;
class QVWGSTableViewBackgroundView;
class QVWKWebViewBridge;
class TKAlertViewController;
class UIBarButtonItem;
class UIButton;
class UIImage;
class UILongPressGestureRecognizer;
class WDTitleView;

// Shows one web page, usually one of the maker's data pages, under the host's navigation bar.
// The page drives the bar and the screen through the native handlers it calls over the page
// bridge; the screen tells the page when it shows and when it goes. Made with make(), then
// setUrl() and the options, before the view loads. Main thread only.
class QVWWebViewController : public QVWBaseViewController,
                             public WKNavigationDelegate,
                             public WKUIDelegate,
                             public UIGestureRecognizerDelegate,
                             public TKAlertViewControllerDelegate,
                             public QVWGSTableViewBackgroundViewDelegate,
                             public QVWActionSheetDeleagte,
                             public BackButtonHandlerProtocol {
public:
    static constexpr double kRequestTimeout = 60;
    static constexpr double kLongPressDuration = 1.0;
    static constexpr double kHintDuration = 1.0;
    static constexpr double kCloseReportClearDelay = 1.0;
    // The most of a page's alert message a dialog shows: more is unreadable there, and laying
    // out megabytes would hold the host for long.
    static constexpr std::size_t kMaxAlertMessageBytes = 2000;
    // More page buttons than fit in a bar beside the title are not made.
    static constexpr std::size_t kMaxNavigationBarButtons = 10;
    static constexpr const char* kRouteName = "showUrlContent";

    static std::shared_ptr<QVWWebViewController> make() { return std::make_shared<QVWWebViewController>(); }
    ~QVWWebViewController() override;

    // Registers the "showUrlContent" route, which opens a URL in a new web screen. Once per
    // process; later calls do nothing.
    static void registerRoutes();

    // --- Set before the view loads ---
    const std::optional<NSURL>& url() const { return m_url; }
    void setUrl(std::optional<NSURL> url) { m_url = std::move(url); }
    bool shouldPopToRootView() const { return m_shouldPopToRootView; }
    void setShouldPopToRootView(bool popToRoot) { m_shouldPopToRootView = popToRoot; }
    bool killSelfWhenDisappear() const { return m_killSelfWhenDisappear; }
    void setKillSelfWhenDisappear(bool kill) { m_killSelfWhenDisappear = kill; }
    bool shouldHideCustomBackAndCloseButton() const { return m_shouldHideCustomBackAndCloseButton; }
    void setShouldHideCustomBackAndCloseButton(bool hide) { m_shouldHideCustomBackAndCloseButton = hide; }
    bool shouldHiddenActivityView() const { return m_shouldHiddenActivityView; }
    void setShouldHiddenActivityView(bool hidden) { m_shouldHiddenActivityView = hidden; }
    float bottomPadding() const { return m_bottomPadding; }
    void setBottomPadding(float padding) { m_bottomPadding = padding; }
    // A page handler told (with 1) when the screen closes.
    const std::optional<std::string>& appWebViewEventDelegate() const { return m_appWebViewEventDelegate; }
    void setAppWebViewEventDelegate(std::optional<std::string> name) { m_appWebViewEventDelegate = std::move(name); }
    const std::shared_ptr<QVWBackButtonExportObject>& backbuttonObject() const { return m_backbuttonObject; }
    void setBackbuttonObject(std::shared_ptr<QVWBackButtonExportObject> object) { m_backbuttonObject = std::move(object); }

    // --- State ---
    const std::optional<NSURL>& currentUrl() const { return m_currentUrl; }
    const std::shared_ptr<WKWebView>& webView();
    const std::shared_ptr<QVWKWebViewBridge>& webViewBridge() const { return m_webViewBridge; }
    const std::shared_ptr<QVWGSTableViewBackgroundView>& loadingBackgroundView();
    const std::shared_ptr<WDTitleView>& titleView();
    bool hasLoadedInitialUrl() const { return m_hasLoadedInitialUrl; }
    const std::shared_ptr<QVWWebVCNavigationBarConfig>& selectedNavigationBarConfig() const { return m_selectedNavigationBarConfig; }
    void setSelectedNavigationBarConfig(std::shared_ptr<QVWWebVCNavigationBarConfig> config) { m_selectedNavigationBarConfig = std::move(config); }
    // The screen's defaults, made once.
    const std::shared_ptr<QVWWebVCNavigationBarConfig>& defaultNavigationBarConfig();
    const std::shared_ptr<UIBarButtonItem>& backBarButtonItem();
    const std::shared_ptr<UIButton>& realBackButton();
    const std::shared_ptr<UIButton>& realCloseButton();
    const std::shared_ptr<UIBarButtonItem>& xImageBackBarButtonItem();
    const std::shared_ptr<UIImage>& saveImage() const { return m_saveImage; }
    const std::optional<std::string>& qrCode() const { return m_qrCode; }

    // --- Life cycle ---
    void loadView() override;
    void viewDidLoad() override;
    void updateViewConstraints() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // --- Loading and leaving ---
    void loadCurrentUrl();
    void doPopOut();
    void tryPop(UIButton* sender);
    void backBtnAction(UIButton* sender);
    void reportCloseEvents();
    void setUpJSBridge();
    void handleDidEnterBackgroupNotification(const NSNotification& notification);
    void handleWillEnterForegroundNotification(const NSNotification& notification);
    void callHandlerShareResult(long code);
    void shareSuccessWithType(int type);
    void updateLeftBarButtonItemWithType(unsigned long backButtonType, const std::optional<NSURL>& loadingUrl);

    static bool isHttpAndHtppsRequest(const std::optional<NSURL>& url);
    static bool isQVWSchemeRequest(const std::optional<NSURL>& url);
    static bool isOtherCustomSchemeRequest(const std::optional<NSURL>& url);

    // --- The page-driven bar ---
    // Applies the configuration to the bar and, where the padding changed, to the web view's
    // top. Nothing without a configuration or a URL.
    void updateCurentNavigationBarConfig(const std::shared_ptr<QVWWebVCNavigationBarConfig>& config, const std::optional<NSURL>& loadingUrl,
        bool forceSet);
    // One field of the configuration in force, not applied yet.
    void set_topPadding(float padding);
    void set_navigationBarHidden(bool hidden);
    void set_barLineHidden(bool hidden);
    void set_color(std::shared_ptr<UIColor> color);
    void set_tintColorType(unsigned long type);
    void set_title(std::optional<std::string> title);
    // The title attributes of the bar style's text items, for every state.
    static void settitleTextAttributesToBarButtonItems(const std::vector<std::shared_ptr<UIBarButtonItem>>& items, int style);

    // --- The page's handlers ---
    void registerJSBridgeHandler();
    // {"code": code, "errMessage": the success or failure text}.
    static Value jsBridgeResponseDataWithCode(int code);

    // --- Long press on a picture ---
    void handleLongPress(UILongPressGestureRecognizer* recognizer);
    // What the menu shows for a picture with its QR text; the index is that of the choice.
    std::vector<std::string> imageMenuTitles() const;
    void imageMenuDidSelectIndex(long index);
    // Writes the picture to the album; a hint tells how it went.
    void saveImageToAlbum();

    // WKNavigationDelegate, through the bridge.
    bool webViewDecidePolicyForNavigationAction(WKWebView& webView, const WKNavigationAction& action, ActionDecisionHandler decisionHandler) override;
    bool webViewDecidePolicyForNavigationResponse(WKWebView& webView, const WKNavigationResponse& response, ResponseDecisionHandler decisionHandler) override;
    void webViewDidReceiveCookiesOfNavigation(WKWebView& webView, const NSHTTPURLResponse& response) override;
    void webViewDidFinishNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation) override;
    void webViewDidFailNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation, const std::shared_ptr<NSError>& error) override;
    void webViewDidFailProvisionalNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation, const std::shared_ptr<NSError>& error) override;
    // WKUIDelegate: a new window loads in this view; an alert shows the alert dialog.
    std::shared_ptr<WKWebView> webViewCreateWebViewWithConfiguration(WKWebView& webView, const std::shared_ptr<WKWebViewConfiguration>& configuration,
        const WKNavigationAction& action) override;
    void webViewRunJavaScriptAlertPanelWithMessage(WKWebView& webView, const std::string& message, const WKFrameInfo& frame,
        std::function<void()> completionHandler) override;
    // UIGestureRecognizerDelegate: the long press works beside the page's own recognizers.
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&, UIGestureRecognizer&) override { return true; }
    // QVWGSTableViewBackgroundViewDelegate
    void gsBackgroundViewDidTriggerReload(QVWGSTableViewBackgroundView& view) override;
    // QVWActionSheetDeleagte: a choice of the picture's menu.
    void actionSheetDidTapButtonAtIndex(QVWActionSheet& actionSheet, long index) override;
    // BackButtonHandlerProtocol: the system back arrow goes back in the page first.
    bool navigationShouldPopOnBackButton() override;

private:
    std::weak_ptr<QVWWebViewController> weakSelf() { return weakFrom(this); }
    std::optional<NSURL> loadingUrl();
    void hideWebViewActivityIndicator();
    void failedBeforeFirstPage();
    void canGoBackDidChange(bool canGoBack);
    void setPopGestureEnabled(bool enabled);
    void applyNavigationBarConfig();
    void remakeWebViewTopConstraint();
    void showImageMenuForImage(std::shared_ptr<UIImage> image, std::optional<std::string> qrCode);
    void openQRCode();
    // Handlers' shared steps.
    void storeAndApply(const std::shared_ptr<QVWWebVCNavigationBarConfig>& config);
    void applyConfig(const std::shared_ptr<QVWWebVCNavigationBarConfig>& config);
    void setNavigationBarConfigFromPage(const Value& dict);
    bool setNavigationBarButtonsFromPage(const Value& list);
    void pushViewControllerFromPage(const Value& dict, const std::function<void(int code)>& reply);

    std::optional<NSURL> m_url;
    std::optional<NSURL> m_currentUrl;
    bool m_shouldPopToRootView { false };
    bool m_killSelfWhenDisappear { false };
    bool m_shouldHideCustomBackAndCloseButton { false };
    bool m_shouldHiddenActivityView { false };
    float m_bottomPadding { 0 };
    std::optional<std::string> m_appWebViewEventDelegate;
    std::shared_ptr<QVWBackButtonExportObject> m_backbuttonObject;

    std::shared_ptr<WKWebView> m_webView;
    std::shared_ptr<QVWKWebViewBridge> m_webViewBridge;
    std::shared_ptr<QVWGSTableViewBackgroundView> m_loadingBackgroundView;
    std::shared_ptr<WDTitleView> m_titleView;
    bool m_hasLoadedInitialUrl { false };
    bool m_hasAddedConstraints { false };
    WKWebView::ObserverId m_canGoBackObserver { 0 };
    std::shared_ptr<QVWWebVCNavigationBarConfig> m_selectedNavigationBarConfig;
    std::shared_ptr<QVWWebVCNavigationBarConfig> m_defaultNavigationBarConfig;
    // The padding the web view's top constraint was made with.
    CGFloat m_topPaddingInForce { 0 };
    std::shared_ptr<UIBarButtonItem> m_backBarButtonItem;
    std::shared_ptr<UIButton> m_realBackButton;
    std::shared_ptr<UIButton> m_realCloseButton;
    std::shared_ptr<UIBarButtonItem> m_xImageBackBarButtonItem;
    std::shared_ptr<UIImage> m_saveImage;
    std::optional<std::string> m_qrCode;
    // Moves on with each long press, so that a late picture of an older press is dropped.
    unsigned long m_longPressGeneration { 0 };
    // The dialog of the page's last alert, which the user may not have closed yet.
    std::weak_ptr<TKAlertViewController> m_pageAlert;
};
