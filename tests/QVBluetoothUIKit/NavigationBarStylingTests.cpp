/*
 * Checks how the base screens and the navigation bar helpers style a shared navigation bar, and
 * how a screen can hold back a tap on the back button. The fixture puts a base screen in a
 * navigation controller in a key window, and tests restyle that bar through a screen or push
 * further screens onto it. Colours are mostly read back from the top-left pixel of the generated
 * images. Screen, device and application settings are shared by the whole process, so a test that
 * changes them can affect later ones. Transitions and fades move only with the virtual clock.
 */
#include "QVBluetoothUIKit/BaseViewController/QVWBaseCollectionViewController.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseTableViewController.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVBluetoothUIKit/BaseViewController/UINavigationController+BackButtonHandler.h"
#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionViewFlowLayout.h"
#include "uikit/UIDevice.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct RGBA {
    int r, g, b, a;
};

// Straight channels of the image's top-left pixel.
RGBA firstPixel(const UIImage& image)
{
    std::uint32_t p = image.CGImage()->pixelAt(0, 0);
    int a = static_cast<int>(p >> 24);
    // Pixels are stored with the colour already multiplied by alpha, so this divides it out again.
    // Grey 211 at alpha 102 is stored as about 84, and 84 * 255 / 102 gives 210; such rounding is
    // why the comparison allows a tolerance. Alpha 0 returns 0 to avoid dividing by zero.
    auto straight = [a](std::uint32_t c) { return a ? std::min(255, static_cast<int>(c & 0xFF) * 255 / a) : 0; };
    return { straight(p >> 16), straight(p >> 8), straight(p), a };
}

::testing::AssertionResult isPixel(const std::shared_ptr<UIImage>& image, RGBA expected, int tolerance = 2)
{
    // A missing image becomes a readable failure instead of a null dereference.
    if (!image)
        return ::testing::AssertionFailure() << "no image";
    RGBA p = firstPixel(*image);
    if (std::abs(p.r - expected.r) <= tolerance && std::abs(p.g - expected.g) <= tolerance && std::abs(p.b - expected.b) <= tolerance
        && std::abs(p.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rgba(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

// A screen that can refuse the back button.
class GuardedScreen : public QVWBaseViewController, public BackButtonHandlerProtocol {
public:
    // Counts each question and answers with allowPop, which starts as false, so a new screen
    // refuses until a test changes it.
    bool navigationShouldPopOnBackButton() override
    {
        ++asked;
        return allowPop;
    }
    bool allowPop { false };
    int asked { 0 };
};

class NavigationBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window is made, since the bar images take their width from the screen and
        // an earlier test may have left other bounds behind.
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 667));
        root = QVWBaseViewController::make();
        navigation = UINavigationController::initWithRootViewController(root);
        window = UIWindow::make();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        clock.advance(0);
    }

    UINavigationBar& bar() { return *navigation->navigationBar(); }

    void push(const std::shared_ptr<UIViewController>& screen)
    {
        // Pushed without animation, so the new screen is on top without waiting out a transition.
        // The forced layout then gives the bar's buttons their places before a test taps them.
        navigation->pushViewController(screen, false);
        clock.advance(0);
        navigation->viewIfLoaded()->layoutIfNeeded();
    }

    VirtualClock clock;
    std::shared_ptr<QVWBaseViewController> root;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UIWindow> window;
};

} // namespace

TEST(NavigationBarConfig, StockLooksAndTheirCopies)
{
    // Taken by value, so that the change to light further down touches a copy and not the stock
    // look.
    FYRNavigationBarConfig light = qvw_lightConfig();
    FYRNavigationBarConfig dark = qvw_defalutConfig();
    struct Case {
        // Refers to the two locals above, so they must outlive the table and stay unchanged until
        // the loop is done.
        const FYRNavigationBarConfig& config;
        std::shared_ptr<UIColor> content;
        std::shared_ptr<UIColor> background;
        UIStatusBarStyle statusBar;
    } cases[] = {
        { dark, UIColor::blackColor(), UIColor::whiteColor(), UIStatusBarStyle::DarkContent },
        { light, UIColor::whiteColor(), UIColor::clearColor(), UIStatusBarStyle::LightContent },
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(UIColorIsEqual(c.config.titleTextColor, c.content));
        EXPECT_TRUE(UIColorIsEqual(c.config.tintColor, c.content));
        EXPECT_TRUE(UIColorIsEqual(c.config.backgroundColor, c.background));
        EXPECT_EQ(c.config.statusBarStyle, static_cast<int>(c.statusBar));
        ASSERT_TRUE(c.config.titleTextFont);
        EXPECT_EQ(c.config.titleTextFont->pointSize(), 16);
        EXPECT_TRUE(c.config.titleTextFont->weight() == UIFontWeightBold);
        EXPECT_TRUE(c.config.lineViewHidden);
        EXPECT_EQ(c.config.lineViewAlaph, 1.0F);
        ASSERT_TRUE(c.config.backButtonImage);
        EXPECT_EQ(c.config.backButtonImage->alignmentRectInsets(), UIEdgeInsetsMake(0, 2, 0, 0));
    }

    // Changing a copy leaves the stock look alone.
    light.backgroundColor = UIColor::redColor();
    EXPECT_TRUE(UIColorIsEqual(qvw_lightConfig().backgroundColor, UIColor::clearColor()));
    // Style numbers other than 1, whether too large or negative, fall back to the default look
    // with black content on white.
    EXPECT_TRUE(UIColorIsEqual(qvw_configForBarStyle(7).titleTextColor, UIColor::blackColor()));
    EXPECT_TRUE(UIColorIsEqual(qvw_configForBarStyle(-1).backgroundColor, UIColor::whiteColor()));
}

// The stock looks are built once per process, so this test sets the version before any look
// is asked for (CTest runs each test in a process of its own).
TEST(NavigationBarConfig, DefaultStatusBarBeforeTheDarkContentStyleExisted)
{
    UIDevice::currentDevice().setSystemVersion("12.4");
    // Version 12.4 comes before iOS 13, which introduced the dark content style, so the default
    // look has to use the older Default value. The light look is the same on both.
    EXPECT_EQ(qvw_defalutConfig().statusBarStyle, static_cast<int>(UIStatusBarStyle::Default));
    EXPECT_EQ(qvw_lightConfig().statusBarStyle, static_cast<int>(UIStatusBarStyle::LightContent));
}

TEST_F(NavigationBarTest, BarImageHeightFollowsTheDevice)
{
    // A phone whose longer side is 812 gets 88 points, even in landscape where the height is only
    // 375, so height alone cannot decide. The tablet is longer still at 1366 but gets 64, so the
    // idiom counts as well.
    struct Case {
        CGSize screen;
        UIUserInterfaceIdiom idiom;
        CGSize image;
    } cases[] = {
        { { 375, 812 }, UIUserInterfaceIdiom::Phone, { 375, 88 } },
        { { 375, 667 }, UIUserInterfaceIdiom::Phone, { 375, 64 } },
        { { 812, 375 }, UIUserInterfaceIdiom::Phone, { 812, 88 } },
        { { 1024, 1366 }, UIUserInterfaceIdiom::Pad, { 1024, 64 } },
    };
    for (const auto& c : cases) {
        UIScreen::mainScreen().setBounds({ CGPointZero, c.screen });
        UIDevice::currentDevice().setUserInterfaceIdiom(c.idiom);
        // The image is drawn for the screen and idiom at the time of the call, so the colour is
        // set again in each round.
        qvw_changeNavigationBarColor(*root, UIColor::greenColor());
        auto image = bar().backgroundImageForBarMetrics(UIBarMetrics::Default);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.image) << c.screen.width << " x " << c.screen.height;
        EXPECT_TRUE(isPixel(image, { 0, 255, 0, 255 }));
    }
    // SetUp resets the screen bounds but not the idiom, so it is put back here for tests that run
    // later in the same process.
    UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiom::Phone);
}

TEST_F(NavigationBarTest, LightStyleWithAColourOfItsOwn)
{
    // The style supplies the white content and the light status bar, while the red given here
    // replaces the clear background of that style.
    qvw_setInitialNavigationBarColor(*root, UIColor::redColor(), QVWNavigationBarStyleLight);

    EXPECT_TRUE(UIColorIsEqual(bar().titleTextAttributes().foregroundColor, UIColor::whiteColor()));
    ASSERT_TRUE(bar().titleTextAttributes().font);
    EXPECT_EQ(bar().titleTextAttributes().font->pointSize(), 16);
    EXPECT_FALSE(bar().titleTextAttributes().paragraphStyle);
    EXPECT_TRUE(UIColorIsEqual(bar().tintColor(), UIColor::whiteColor()));
    EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::LightContent);
    EXPECT_TRUE(isPixel(bar().backgroundImageForBarMetrics(UIBarMetrics::Default), { 255, 0, 0, 255 }));
    ASSERT_TRUE(bar().shadowImage());
    EXPECT_EQ(bar().shadowImage()->size(), CGSizeMake(375, 0.5));
    // A hidden line is still an image of the normal size, only fully transparent.
    EXPECT_TRUE(isPixel(bar().shadowImage(), { 0, 0, 0, 0 }));
    EXPECT_EQ(bar().backIndicatorImage(), bar().backIndicatorTransitionMaskImage());
    ASSERT_TRUE(bar().backIndicatorImage());
    EXPECT_EQ(bar().backIndicatorImage()->alignmentRectInsets().left, 2);
    // The red went into a copy of the light look, so a screen that asks for the style later still
    // gets a clear background.
    EXPECT_TRUE(UIColorIsEqual(qvw_lightConfig().backgroundColor, UIColor::clearColor()));

    // Any style but 1 is the default look.
    qvw_setNavigationBarStyle(*root, 7);
    EXPECT_TRUE(UIColorIsEqual(bar().titleTextAttributes().foregroundColor, UIColor::blackColor()));
    EXPECT_TRUE(UIColorIsEqual(bar().tintColor(), UIColor::blackColor()));
    EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::DarkContent);
    EXPECT_TRUE(isPixel(bar().backgroundImageForBarMetrics(UIBarMetrics::Default), { 255, 255, 255, 255 }));
}

TEST_F(NavigationBarTest, BottomLineTitleColourAndVisibility)
{
    qvw_setNavigationBarBottomLineHidden(*root, false);
    EXPECT_TRUE(isPixel(bar().shadowImage(), { 0xD3, 0xD3, 0xD3, 255 }));
    qvw_setNavigationBarBottomLineHidden(*root, true, true);
    EXPECT_TRUE(isPixel(bar().shadowImage(), { 0, 0, 0, 0 }));
    // Alpha 0.4 of 255 is 102. The line was hidden just before, so setting an alpha also makes it
    // visible again.
    qvw_changeNavigationLineAlpha(*root, 0.4F);
    EXPECT_TRUE(isPixel(bar().shadowImage(), { 0xD3, 0xD3, 0xD3, 102 }));
    EXPECT_EQ(bar().shadowImage()->size(), CGSizeMake(375, 0.5));

    qvw_changeNavigationTitleColor(*root, UIColor::blueColor());
    EXPECT_TRUE(UIColorIsEqual(bar().titleTextAttributes().foregroundColor, UIColor::blueColor()));
    // Changing the colour must keep the other title attributes, here the bold font.
    EXPECT_TRUE(bar().titleTextAttributes().font->weight() == UIFontWeightBold);

    qvw_setNavigationHidden(*root, true);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    qvw_setNavigationHidden(*root, false);
    EXPECT_FALSE(navigation->isNavigationBarHidden());

    // Without a colour the bar keeps its image.
    auto before = bar().backgroundImageForBarMetrics(UIBarMetrics::Default);
    qvw_changeNavigationBarColor(*root, nullptr);
    // Compares the image objects themselves, so redrawing an identical image would fail too.
    EXPECT_EQ(bar().backgroundImageForBarMetrics(UIBarMetrics::Default), before);
}

TEST_F(NavigationBarTest, OutsideANavigationControllerNothingChanges)
{
    // This screen never enters a navigation controller, so each helper has no bar to work on and
    // must return without touching the fixture's bar or the status bar.
    auto loose = QVWBaseViewController::make();
    auto style = UIApplication::sharedApplication().statusBarStyle();
    qvw_setInitialNavigationBarColor(*loose, UIColor::redColor(), QVWNavigationBarStyleLight);
    qvw_setNavigationBarStyle(*loose, QVWNavigationBarStyleLight);
    setNavigationBarWithConfig(*loose, qvw_lightConfig());
    qvw_changeNavigationBarColor(*loose, UIColor::redColor());
    qvw_setNavigationBarBottomLineHidden(*loose, false);
    qvw_setNavigationHidden(*loose, true);
    // The screen is in no window, so loading and appearance are triggered by hand to run the
    // styling of the base class as well.
    loose->loadViewIfNeeded();
    loose->viewWillAppear(false);
    EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), style);
    // The calls above asked for red or clear; white shows that none of them reached the bar of the
    // other screen.
    EXPECT_TRUE(isPixel(bar().backgroundImageForBarMetrics(UIBarMetrics::Default), { 255, 255, 255, 255 }));
}

TEST_F(NavigationBarTest, EveryAppearanceRestoresTheWhiteBarAndPushedScreensShowOnlyTheArrow)
{
    // Gives the bar a red background and white content first, so that the white bar and black tint
    // after the push can only come from the second screen appearing.
    qvw_setInitialNavigationBarColor(*root, UIColor::redColor(), QVWNavigationBarStyleLight);
    auto second = QVWBaseViewController::make();
    second->setTitle("Second");
    push(second);

    EXPECT_TRUE(isPixel(bar().backgroundImageForBarMetrics(UIBarMetrics::Default), { 255, 255, 255, 255 }));
    EXPECT_TRUE(UIColorIsEqual(bar().tintColor(), UIColor::blackColor()));
    EXPECT_FALSE(bar().backButton()->isHidden());
    EXPECT_EQ(bar().backButton()->titleForState(UIControlStateNormal), "");
    auto arrow = bar().backButton()->imageForState(UIControlStateNormal);
    ASSERT_TRUE(arrow);
    // Compares the underlying bitmap, because changing the rendering mode makes a new image object
    // around the same pixels. As a template the arrow takes the tint of the bar.
    EXPECT_EQ(arrow->CGImage(), bar().backIndicatorImage()->CGImage());
    EXPECT_EQ(arrow->renderingMode(), UIImageRenderingMode::AlwaysTemplate);
}

TEST_F(NavigationBarTest, ARefusedBackTapKeepsTheScreenAndFadesTheBackPartsIn)
{
    auto guarded = std::make_shared<GuardedScreen>();
    push(guarded);
    auto back = bar().backButton();
    // The bar has begun fading the back item out; a part already gone stays gone.
    back->setAlpha(0.3);
    bar().titleLabel()->setAlpha(0);

    ASSERT_TRUE(TouchInjector::tapView(*back));
    EXPECT_EQ(guarded->asked, 1);
    // After 0.1 seconds the fade must be under way, between 0.3 and 1, and after 0.3 seconds it
    // must be complete.
    clock.advance(0.1);
    // The presentation layer holds the value on screen during an animation; the view's own alpha
    // would already show the final one.
    double early = back->layer()->presentationLayer()->opacity();
    EXPECT_GT(early, 0.3);
    EXPECT_LT(early, 1);
    clock.advance(0.2);
    EXPECT_EQ(back->layer()->presentationLayer()->opacity(), 1);
    // Only parts that were partly faded are brought back; a title at 0 stays at 0.
    EXPECT_EQ(bar().titleLabel()->alpha(), 0);
    EXPECT_EQ(navigation->topViewController(), guarded.get());
    // The bar must keep both items after a refusal, or it would no longer match the controller's
    // stack of screens.
    EXPECT_EQ(bar().items().size(), 2u);

    // A screen that lets go is popped, animated, once the bar's question has returned.
    guarded->allowPop = true;
    ASSERT_TRUE(TouchInjector::tapView(*back));
    EXPECT_EQ(guarded->asked, 2);
    // Waits a little longer than the transition, so that the controller and the bar have both
    // finished before they are compared.
    clock.advance(UINavigationController::kTransitionDuration + 0.1);
    EXPECT_EQ(navigation->topViewController(), root.get());
    EXPECT_EQ(bar().items().size(), 1u);
}

TEST_F(NavigationBarTest, PopsByCodeAndScreensWithoutTheQuestionAreNeverHeldBack)
{
    auto guarded = std::make_shared<GuardedScreen>();
    push(guarded);
    // The screen would refuse if asked, so reaching the root with a count of 0 shows that a pop by
    // code skips the question.
    navigation->popViewControllerAnimated(true);
    clock.advance(UINavigationController::kTransitionDuration + 0.1);
    EXPECT_EQ(navigation->topViewController(), root.get());
    EXPECT_EQ(guarded->asked, 0);

    // A plain controller of the host pushed on a framework screen.
    auto plain = UIViewController::make();
    push(plain);
    ASSERT_TRUE(TouchInjector::tapView(*bar().backButton()));
    // Still on top directly after the tap: the pop does not happen inside the tap but once the
    // clock moves on.
    EXPECT_EQ(navigation->topViewController(), plain.get());
    clock.advance(UINavigationController::kTransitionDuration + 0.1);
    EXPECT_EQ(navigation->topViewController(), root.get());
    EXPECT_EQ(bar().items().size(), 1u);
}

TEST_F(NavigationBarTest, TableAndCollectionScreensForTheHost)
{
    // Sets white content before the push, so that a black tint afterwards proves the table screen
    // restored the default look. The collection screen below gets the same preparation.
    qvw_setNavigationBarStyle(*root, QVWNavigationBarStyleLight);
    auto table = std::make_shared<QVWBaseTableViewController>();
    push(table);
    EXPECT_TRUE(UIColorIsEqual(bar().tintColor(), UIColor::blackColor()));
    ASSERT_TRUE(table->tableView());
    // The cast picks out the data source part of the object, whose address can differ from that of
    // the whole when a class has several bases.
    EXPECT_EQ(table->tableView()->dataSource().get(), static_cast<UITableViewDataSource*>(table.get()));
    table->tableView()->reloadData();
    // The base class answers with no sections, so a reload works before a subclass supplies any
    // rows.
    EXPECT_EQ(table->tableView()->numberOfSections(), 0);
    EXPECT_FALSE(table->shouldAutorotate());
    EXPECT_EQ(table->supportedInterfaceOrientations(), UIInterfaceOrientationMaskPortrait);

    qvw_setNavigationBarStyle(*root, QVWNavigationBarStyleLight);
    auto collection = std::make_shared<QVWBaseCollectionViewController>(std::make_shared<UICollectionViewFlowLayout>());
    push(collection);
    EXPECT_TRUE(UIColorIsEqual(bar().tintColor(), UIColor::blackColor()));
    EXPECT_EQ(collection->navigationItem()->backBarButtonItem()->title(), "");
    // The test registers no cell class, and dequeuing an unknown identifier is an error in UIKit,
    // so the screen must have registered "Cell" itself.
    auto cell = collection->collectionView()->dequeueReusableCellWithReuseIdentifier("Cell", NSIndexPath::indexPathForItem(0, 0));
    EXPECT_TRUE(cell);
    collection->collectionView()->reloadData();
    collection->collectionView()->layoutIfNeeded();
    EXPECT_EQ(collection->collectionView()->numberOfSections(), 0);
    EXPECT_EQ(collection->preferredInterfaceOrientationForPresentation(), UIInterfaceOrientation::Portrait);
}
