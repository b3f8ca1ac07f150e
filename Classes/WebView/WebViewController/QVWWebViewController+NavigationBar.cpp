// The page-driven bar of the web screen.
#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseView/WDTitleView.h"
#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"
#include "WebView/WebViewController/QVWWebViewController.h"
#include "graphics/UIColor.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UINavigationItem.h"

namespace {

// The configuration in force, or a fresh copy of the defaults to write into.
QVWWebVCNavigationBarConfig& writable(std::shared_ptr<QVWWebVCNavigationBarConfig>& config, const std::shared_ptr<QVWWebVCNavigationBarConfig>& defaults)
{
    // The pointer is taken by reference, so the copy becomes the screen's own and the object
    // passed as defaults is not written to.
    if (!config)
        config = std::make_shared<QVWWebVCNavigationBarConfig>(*defaults);
    return *config;
}

} // namespace

// Shows the given configuration, which need not be the stored one: a colour from the page arrives
// here unstored. Title, subtitle and colour are left as they are if the configuration lacks them,
// while visibility, style, bottom line and right items are set each time.
void QVWWebViewController::updateCurentNavigationBarConfig(const std::shared_ptr<QVWWebVCNavigationBarConfig>& config,
    const std::optional<NSURL>& loadingUrl, bool forceSet)
{
    if (!config || !loadingUrl)
        return;
    // Every type but 1 gives the dark look, the initial 0 included.
    bool light = config->tintColorType == QVWWebVCNavigationBarConfig::kTintColorTypeLight;
    qvw_setNavigationHidden(*this, config->isNavigationBarHidden);
    if (config->title)
        titleView()->setTitle(config->title);
    if (config->subTitle)
        titleView()->setSubTitle(config->subTitle);
    titleView()->setTitleColor(light ? UIColor::whiteColor() : UIColor::blackColor());
    qvw_changeNavigationBarStyle(*this, light ? QVWNavigationBarStyleLight : QVWNavigationBarStyleDefault);
    qvw_setNavigationBarBottomLineHidden(*this, config->barLineHidden);
    if (config->color)
        qvw_changeNavigationBarColor(*this, config->color);
    // Whenever the padding in force is not the one the web view sits at, so that a page that
    // moved the page and asks for the default padding gets it back.
    if (m_hasAddedConstraints && m_selectedNavigationBarConfig && (forceSet || m_selectedNavigationBarConfig->topPadding != m_topPaddingInForce))
        remakeWebViewTopConstraint();
    // The page's button list wins over the single item. With neither, the empty list clears items
    // left by an earlier configuration.
    if (!config->rightBarButtons.empty())
        navigationItem()->setRightBarButtonItems(config->rightBarButtons);
    else if (config->jsControlledBarButtonItem)
        navigationItem()->setRightBarButtonItems({ config->jsControlledBarButtonItem });
    else
        navigationItem()->setRightBarButtonItems({});
}

// Needs a stored configuration and an existing top constraint; updateCurentNavigationBarConfig
// checks both before calling.
void QVWWebViewController::remakeWebViewTopConstraint()
{
    // Recorded first, because the block below uses it as the offset and later calls compare
    // against it. After a move from 64 to 0, a second request for 0 does nothing unless forced.
    m_topPaddingInForce = m_selectedNavigationBarConfig->topPadding;
    auto root = view();
    // Masonry's update form changes the constant of the matching constraint; adding a second top
    // constraint would conflict with the first.
    mas_updateConstraints(webView(), [&](MASConstraintMaker& make) { make.top().equalTo(mas_top(root)).offset(m_topPaddingInForce); });
    root->setNeedsLayout();
}

// Like the setters below, this writes only to the stored configuration; the screen changes when
// that configuration is next applied.
void QVWWebViewController::set_topPadding(float padding)
{
    writable(m_selectedNavigationBarConfig, defaultNavigationBarConfig()).topPadding = padding;
}

void QVWWebViewController::set_navigationBarHidden(bool hidden)
{
    writable(m_selectedNavigationBarConfig, defaultNavigationBarConfig()).isNavigationBarHidden = hidden;
}

void QVWWebViewController::set_barLineHidden(bool hidden)
{
    writable(m_selectedNavigationBarConfig, defaultNavigationBarConfig()).barLineHidden = hidden;
}

void QVWWebViewController::set_color(std::shared_ptr<UIColor> color)
{
    writable(m_selectedNavigationBarConfig, defaultNavigationBarConfig()).color = std::move(color);
}

void QVWWebViewController::set_tintColorType(unsigned long type)
{
    writable(m_selectedNavigationBarConfig, defaultNavigationBarConfig()).tintColorType = type;
}

void QVWWebViewController::set_title(std::optional<std::string> title)
{
    writable(m_selectedNavigationBarConfig, defaultNavigationBarConfig()).title = std::move(title);
}

void QVWWebViewController::settitleTextAttributesToBarButtonItems(const std::vector<std::shared_ptr<UIBarButtonItem>>& items, int style)
{
    // An item with an empty title serves only as the source of the style's text attributes.
    auto reference = qvw_textBarButtonItemWithBarStyle(style, std::string(), std::nullopt);
    if (!reference)
        return;
    for (const auto& item : items) {
        if (!item)
            continue;
        // UIKit keeps title attributes per control state, so each state is copied separately;
        // otherwise a pressed or disabled button could look different from the reference.
        for (UIControlState state : { UIControlStateNormal, UIControlStateHighlighted, UIControlStateDisabled })
            item->setTitleTextAttributes(reference->titleTextAttributesForState(state), state);
    }
}
