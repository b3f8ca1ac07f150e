/*
 * Styles the navigation bar above a screen by replacing its images, colours and title attributes.
 * A bar style number selects one of two stock records, a copy of which may be altered before
 * setNavigationBarWithConfig applies it. The smaller functions change a single aspect and look the
 * bar up afresh through barOf, so they can be called in any order; the last call on an aspect
 * wins. The bar is shared by the screens of its navigation controller, so a change outlasts the
 * screen that made it.
 */
#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKit/BaseView/QVWCustomBarButtonView.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "QVBluetoothUIKit/FoundationExtension/UIDevice+Additions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+ImageGenerator.h"
#include "graphics/UIGraphics.h"
#include "uikit/UIApplication.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScreen.h"

namespace {

constexpr CGFloat kTitleFontSize = 16;
constexpr CGFloat kBottomLineHeight = 0.5;
constexpr const char* kBottomLineHex = "D3D3D3";


UINavigationBar* barOf(UIViewController& controller)
{
    // A null result is how the callers learn that there is no bar to style.
    UINavigationController* navigation = controller.navigationController();
    return navigation ? navigation->navigationBar().get() : nullptr;
}

std::shared_ptr<UIImage> backArrowImage()
{
    auto image = qv_bluetoothUIImage("ic_backarrow_black");
    // The alignment rectangle starts 2 points in from the image's left edge, so layout places the
    // arrow by that inner edge.
    return image ? image->imageWithAlignmentRectInsets(UIEdgeInsetsMake(0, 2, 0, 0)) : nullptr;
}

FYRNavigationBarConfig makeDefaultConfig()
{
    FYRNavigationBarConfig config;
    config.titleTextFont = UIFont::boldSystemFontOfSize(kTitleFontSize);
    config.titleTextColor = UIColor::blackColor();
    config.tintColor = UIColor::blackColor();
    // From iOS 13 on, Default follows the light or dark interface, so dark content must be asked
    // for by name; earlier systems lack that value and draw Default dark.
    config.statusBarStyle = static_cast<int>(majorVersion() >= 13 ? UIStatusBarStyle::DarkContent : UIStatusBarStyle::Default);
    config.backgroundColor = UIColor::whiteColor();
    config.lineViewHidden = true;
    config.lineViewAlaph = 1.0F;
    config.backButtonImage = backArrowImage();
    return config;
}

FYRNavigationBarConfig makeLightConfig()
{
    FYRNavigationBarConfig config;
    config.titleTextFont = UIFont::boldSystemFontOfSize(kTitleFontSize);
    config.titleTextColor = UIColor::whiteColor();
    config.tintColor = UIColor::whiteColor();
    config.statusBarStyle = static_cast<int>(UIStatusBarStyle::LightContent);
    // Painted as a background image, the clear colour lets the screen's content show through the
    // bar.
    config.backgroundColor = UIColor::clearColor();
    config.lineViewHidden = true;
    config.lineViewAlaph = 1.0F;
    config.backButtonImage = backArrowImage();
    return config;
}

// Drawn at the screen's scale so that the half-point line covers whole pixels.
void setBottomLine(UINavigationBar& bar, const std::shared_ptr<UIColor>& color)
{
    CGSize size = CGSizeMake(UIScreen::mainScreen().bounds().size.width, kBottomLineHeight);
    // The context is not opaque, so a clear or half-transparent colour keeps its transparency in
    // the image.
    UIGraphicsBeginImageContextWithOptions(size, false, UIScreen::mainScreen().scale());
    CGContextRef context = UIGraphicsGetCurrentContext();
    CGContextSetFillColorWithColor(context, color->CGColor());
    CGContextFillRect(context, CGRectMake(0, 0, size.width, size.height));
    // The image has to be taken while the context is still current, before it is ended below.
    bar.setShadowImage(UIGraphicsGetImageFromCurrentImageContext());
    UIGraphicsEndImageContext();
}

} // namespace

void setNavigationBarWithConfig(UIViewController& controller, const FYRNavigationBarConfig& config)
{
    UINavigationBar* bar = barOf(controller);
    if (!bar)
        return;
    // The attributes are replaced as a set, so font and colour go in together.
    bar->setTitleTextAttributes(NSAttributes::withFont(config.titleTextFont, config.titleTextColor));
    // A record without a background colour leaves the present background as it is, while the other
    // settings still apply.
    qvw_changeNavigationBarColor(controller, config.backgroundColor);
    bar->setTintColor(config.tintColor);
    // This belongs to the application, not to the bar, so the value stays in force on other
    // screens until something sets another.
    UIApplication::sharedApplication().setStatusBarStyle(static_cast<UIStatusBarStyle>(config.statusBarStyle));
    qvw_setNavigationBarBottomLineHidden(controller, config.lineViewHidden);
    // UIKit uses a custom back arrow only when the image and its transition mask are both set.
    bar->setBackIndicatorImage(config.backButtonImage);
    bar->setBackIndicatorTransitionMaskImage(config.backButtonImage);
}

void qvw_setNavigationBarStyle(UIViewController& controller, int barStyle)
{
    // Checking here first spares a screen without a bar the building and copying of a stock
    // record.
    if (barOf(controller))
        setNavigationBarWithConfig(controller, qvw_configForBarStyle(barStyle));
}

void qvw_changeNavigationBarStyle(UIViewController& controller, int barStyle)
{
    qvw_setNavigationBarStyle(controller, barStyle);
}

void qvw_setInitialNavigationBarColor(UIViewController& controller, const std::shared_ptr<UIColor>& color, int barStyle)
{
    if (!barOf(controller))
        return;
    FYRNavigationBarConfig config = qvw_configForBarStyle(barStyle);
    // The record is a private copy, so swapping the colour does not touch the shared stock look. A
    // null colour here means the background stays unchanged.
    config.backgroundColor = color;
    setNavigationBarWithConfig(controller, config);
}

void qvw_changeNavigationBarColor(UIViewController& controller, const std::shared_ptr<UIColor>& color)
{
    UINavigationBar* bar = barOf(controller);
    if (!bar || !color)
        return;
    // The image covers the screen's width and the top bar's height as they are now; it is not
    // redrawn when the screen size changes later.
    CGSize size = CGSizeMake(UIScreen::mainScreen().bounds().size.width, qvw_topBarHeight());
    bar->setBackgroundImage(imageWithColor(color, size), UIBarMetrics::Default);
}

void qvw_changeNavigationTitleColor(UIViewController& controller, const std::shared_ptr<UIColor>& color)
{
    // The font is given again because setting the colour alone would drop it. A screen with
    // another title font gets the stock bold one from this call.
    if (UINavigationBar* bar = barOf(controller))
        bar->setTitleTextAttributes(NSAttributes::withFont(UIFont::boldSystemFontOfSize(kTitleFontSize), color));
}

void qvw_changeNavigationLineAlpha(UIViewController& controller, float alpha)
{
    // The line is drawn anew in grey at this opacity, so the call also brings back a line hidden
    // earlier.
    if (UINavigationBar* bar = barOf(controller))
        setBottomLine(*bar, colorWithHex(kBottomLineHex, alpha));
}

void qvw_setNavigationBarBottomLineHidden(UIViewController& controller, bool hidden)
{
    qvw_setNavigationBarBottomLineHidden(controller, hidden, false);
}

void qvw_setNavigationBarBottomLineHidden(UIViewController& controller, bool hidden, bool)
{
    // Hiding draws a clear line instead of removing the image, because without a custom shadow
    // image UIKit would show its own separator.
    if (UINavigationBar* bar = barOf(controller))
        setBottomLine(*bar, hidden ? UIColor::clearColor() : colorWithHex(kBottomLineHex));
}

void qvw_setNavigationHidden(UIViewController& controller, bool hidden)
{
    // The second argument turns animation off, so the bar appears or goes at once.
    if (UINavigationController* navigation = controller.navigationController())
        navigation->setNavigationBarHidden(hidden, false);
}

FYRNavigationBarConfig qvw_configForBarStyle(int barStyle)
{
    return barStyle == QVWNavigationBarStyleLight ? qvw_lightConfig() : qvw_defalutConfig();
}

FYRNavigationBarConfig qvw_defalutConfig()
{
    // Built on the first call and never freed, so it stays valid even while other static objects
    // are destroyed at exit. The arrow image is looked up just that once; a null result would be
    // kept too.
    static const auto* shared = new FYRNavigationBarConfig(makeDefaultConfig());
    return *shared;
}

FYRNavigationBarConfig qvw_lightConfig()
{
    static const auto* shared = new FYRNavigationBarConfig(makeLightConfig());
    return *shared;
}

std::shared_ptr<UIBarButtonItem> qvw_textBarButtonItemWithBarStyle(int barStyle, const std::optional<std::string>& title,
    std::optional<TargetAction> action)
{
    // The style number is handed on as given, whereas qvw_configForBarStyle folds unknown values
    // into the default look.
    return QVWCustomBarButtonView::barButtonItemWithTitle(title, std::move(action), static_cast<unsigned>(barStyle));
}

std::shared_ptr<UIBarButtonItem> qvw_imageBarButtonItemWithImage(std::shared_ptr<UIImage> image, std::optional<TargetAction> action)
{
    return QVWCustomBarButtonView::barButtonItemWithImage(std::move(image), std::move(action));
}

std::shared_ptr<UIBarButtonItem> qvw_multiButtonBarButtonItemWithItems(const std::vector<std::shared_ptr<QVWCustomBarButtonViewItem>>& items)
{
    return QVWCustomBarButtonView::barButtonItemWithItems(items);
}
