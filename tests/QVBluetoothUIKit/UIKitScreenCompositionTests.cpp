/*
 * Builds one full screen in a 375 by 812 window and checks that the navigation bar, two HUDs and
 * eight buttons find their places without covering one another. A navigation controller shows the
 * screen, which styles the bar as it appears; the safe area measured afterwards decides where
 * three stacked areas go. Those areas receive a spinner, the buttons and a timed hint. Virtual
 * time is then moved on and a layout pass run before any frame is compared, and at the end the
 * window is rendered to a PNG file.
 */
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "QVBluetoothUIKit/HUD/QVWHUDBackgroundView.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "QVBluetoothUIKit/HUD/UIView+QVWProgressHUD.h"
#include "support/VirtualClock.h"
#include "graphics/UIColor.h"
#include "graphics/UIImage.h"
#include "uikit/UIApplication.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A settings screen under a blue bar in the light style.
class StyledScreen : public QVWBaseViewController {
public:
    void viewWillAppear(bool animated) override
    {
        QVWBaseViewController::viewWillAppear(animated);
        // The config is a local copy, so changing its background leaves the rest of the light
        // style as it was. It is applied after the base class has run, which makes it the last bar
        // setting in this method.
        auto config = qvw_lightConfig();
        config.backgroundColor = colorWithHex("5D8DE4");
        setNavigationBarWithConfig(*this, config);
    }
};

bool inside(const CGRect& inner, const CGRect& outer)
{
    // Growing the outer rectangle by 0.01 on each side absorbs rounding: against a right edge of
    // 375, an inner edge at 375.005 still counts as inside, one at 375.02 does not.
    CGRect o = CGRectInset(outer, -0.01, -0.01);
    return inner.origin.x >= o.origin.x && inner.origin.y >= o.origin.y && CGRectGetMaxX(inner) <= CGRectGetMaxX(o)
        && CGRectGetMaxY(inner) <= CGRectGetMaxY(o);
}

bool overlap(const CGRect& a, const CGRect& b)
{
    // Both rectangles shrink by 0.01 on each side, so neighbours that merely share an edge, such
    // as 0 to 10 and 10 to 20, do not count as overlapping.
    return CGRectIntersectsRect(CGRectInset(a, 0.01, 0.01), CGRectInset(b, 0.01, 0.01));
}

} // namespace

// One window with what a screen of the framework is made of: the base screen under a styled bar,
// a spinner, a text hint and a button of every style.
TEST(UIKitScreenComposition, ABaseScreenWithHUDsAndButtonsLaysOutWithoutOverlaps)
{
    VirtualClock clock;
    // The size has to be set first, because the window takes its bounds from the screen.
    UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 812));
    auto window = UIWindow::make(UIScreen::mainScreen().bounds());
    auto screen = std::make_shared<StyledScreen>();
    screen->setTitle("Wristband settings");
    auto navigation = UINavigationController::initWithRootViewController(screen);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    clock.advance(0);

    auto& root = *screen->view();
    root.setBackgroundColor(colorWithHex("F5F6FA"));
    window->layoutIfNeeded();
    // Read after the layout pass, since all three areas are placed from this value.
    CGFloat top = root.safeAreaInsets().top;

    auto spinnerArea = UIView::make(CGRectMake(0, top, 375, 200));
    auto panel = UIView::make(CGRectMake(0, top + 200, 375, 4 * 56 + 16));
    panel->setBackgroundColor(colorWithHex("3F4558"));
    // Takes what is left below the panel, less 34 points at the bottom. With a top of 88 the panel
    // spans 288 to 528, so this area is 812 - 528 - 34 = 250 high.
    auto hintArea = UIView::make(CGRectMake(0, CGRectGetMaxY(panel->frame()), 375, 812 - CGRectGetMaxY(panel->frame()) - 34));
    for (auto& area : { spinnerArea, panel, hintArea })
        root.addSubview(area);

    std::vector<std::shared_ptr<QVWButton>> buttons;
    for (int style = 0; style < 8; ++style) {
        auto button = QVWButton::initWithButtonStyle(static_cast<QVWButtonStyle>(style));
        button->setTitle("Style " + std::to_string(style), UIControlStateNormal);
        // Two columns of four: x is 15 or 195 at a width of 165, and rows start at 16, 72, 128 and
        // 184. The last row ends at 228, inside the panel's height of 240.
        button->setFrame(CGRectMake(15 + (style % 2) * 180, 16 + (style / 2) * 56, 165, 44));
        panel->addSubview(button);
        buttons.push_back(button);
    }

    auto spinner = showActivityIndicatorViewWithTitle(*spinnerArea, "Syncing data");
    auto hint = showWithTime(*hintArea, 3.0, "Settings saved");
    // Half a second is well short of the hint's three, so the hint is still in its area for the
    // checks below.
    clock.advance(0.5);
    window->layoutIfNeeded();

    // The bar: below the sensor housing, in the screen's colour with a white title.
    auto bar = navigation->navigationBar();
    EXPECT_EQ(bar->frame().origin.y, UIScreen::mainScreen().safeAreaInsets(false).top);
    EXPECT_EQ(bar->frame().size.width, 375);
    EXPECT_EQ(navigation->topViewController(), screen.get());
    EXPECT_LE(CGRectGetMaxY(bar->frame()), top + 0.01);
    ASSERT_NE(bar->titleTextAttributes().foregroundColor, nullptr);
    EXPECT_TRUE(bar->titleTextAttributes().foregroundColor->isEqual(*UIColor::whiteColor()));
    auto background = bar->backgroundImageForBarMetrics(UIBarMetrics::Default);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->size(), CGSizeMake(375, 88));
    EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::LightContent);

    // Each HUD covers its own area and keeps its bezel inside it.
    EXPECT_EQ(spinner->superview(), spinnerArea.get());
    // Compared with the area's bounds, not its frame, because a subview's frame is in its
    // superview's coordinates.
    EXPECT_EQ(spinner->frame(), spinnerArea->bounds());
    EXPECT_TRUE(inside(spinner->bezelView()->frame(), spinner->bounds()));
    EXPECT_NEAR(CGRectGetMidY(spinner->bezelView()->frame()), 100, 0.01);
    EXPECT_EQ(spinner->label()->text(), "Syncing data");
    EXPECT_EQ(hint->superview(), hintArea.get());
    EXPECT_TRUE(inside(hint->bezelView()->frame(), hint->bounds()));
    EXPECT_TRUE(inside(hint->customView()->frame(), hint->bezelView()->bounds()));

    // Buttons of every style side by side in the panel, none over another or a HUD area.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_TRUE(inside(buttons[i]->frame(), panel->bounds()));
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(overlap(buttons[i]->frame(), buttons[j]->frame())) << i << " " << j;
        // Button frames are relative to the panel while the HUD areas are relative to the root
        // view, so the button is converted before they can be compared.
        CGRect inRoot = buttons[i]->convertRectToView(buttons[i]->bounds(), &root);
        EXPECT_FALSE(overlap(inRoot, spinnerArea->frame()));
        EXPECT_FALSE(overlap(inRoot, hintArea->frame()));
        EXPECT_TRUE(inside(buttons[i]->titleLabel()->frame(), buttons[i]->bounds()));
    }

    auto png = std::filesystem::current_path() / "uikit-screen-composition.png";
    // A failed write has to end the test here, because file_size throws when the file does not
    // exist.
    ASSERT_TRUE(ViewRenderer::writePNG(*window, png.string()));
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}
