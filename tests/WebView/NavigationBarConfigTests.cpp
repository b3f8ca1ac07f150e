/*
 * Checks how a dictionary sent by a page turns into a navigation bar configuration, and how a
 * button dictionary turns into a bar button item. The configuration cases read each dictionary
 * over one known configuration built by a helper, so a kept, replaced or reset field can be told
 * apart. Expected paddings depend on the ScreenSize object in scope at that moment. The button
 * cases go from dictionary to button configuration to item, and end with a tap that must come back
 * to the callback given at the start.
 */
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWCustomBarButtonView.h"
#include "QVBluetoothUIKit/BaseView/QVWCustomBarButtonViewItem.h"
#include "QVBluetoothUIKit/ScreenArtifacts.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "WebView/WebViewController/NSString+QVWNavigationBarExport.h"
#include "WebView/WebViewController/QVWNavigationBarButtonCfgV2.h"
#include "WebView/WebViewController/QVWWebVCNavigationBarConfig.h"
#include "WebView/WebViewController/UIBarButtonItem+QVWNavigationBarExport.h"
#include "graphics/UIColor.h"
#include "graphics/UIImage.h"
#include "uikit/UIButton.h"
#include "uikit/UIDevice.h"

#include <gtest/gtest.h>

namespace {

// Flags are true and numbers nonzero here, so a field that falls back to false or 0 cannot pass
// for an inherited one. Change a value and the "inherits" checks below change with it.
std::shared_ptr<QVWWebVCNavigationBarConfig> inForce()
{
    auto config = std::make_shared<QVWWebVCNavigationBarConfig>();
    config->title = "Old";
    config->subTitle = "Old sub";
    config->color = UIColor::whiteColor();
    config->tintColorType = 2;
    config->topPadding = 30;
    config->barLineHidden = true;
    config->autoResetToDefaultConfigWhtenOpenLink = true;
    config->backButtonType = 1;
    config->autoTopPadding = true;
    config->isNavigationBarHidden = true;
    return config;
}

TEST(NavigationBarConfigTest, APageDictionaryIsReadOverTheConfigurationInForce)
{
    // Must stay in scope for the whole test: the automatic padding of 88 expected further down is
    // the one for a screen 812 points tall.
    ScreenSize tall(CGSizeMake(375, 812));
    auto old = inForce();

    // Only a title: the bar shows again and the automatic padding is off; the rest inherits.
    auto titled = QVWWebVCNavigationBarConfig::initWithDict(Value { { "title", "New" } }, old);
    ASSERT_TRUE(titled);
    EXPECT_EQ(titled->title, "New");
    EXPECT_EQ(titled->subTitle, "Old sub");
    EXPECT_FALSE(titled->isNavigationBarHidden);
    EXPECT_FALSE(titled->autoTopPadding);
    EXPECT_EQ(titled->color, old->color);
    EXPECT_EQ(titled->tintColorType, 2u);
    EXPECT_EQ(titled->topPadding, 30);
    EXPECT_TRUE(titled->barLineHidden);
    EXPECT_TRUE(titled->autoResetToDefaultConfigWhtenOpenLink);
    EXPECT_EQ(titled->backButtonType, 1u);

    // Colour channels in 0-255, alpha too; an absent channel counts as 0.
    auto red = QVWWebVCNavigationBarConfig::initWithDict(Value { { "color", { { "red", 255 }, { "green", 0 }, { "blue", 0 } } } }, old);
    ASSERT_TRUE(red && red->color);
    // Alpha starts at 1 and red at 0, the opposite of what is expected, so the checks pass only if
    // getRed really writes them: 255 becomes 1, and the missing alpha becomes 0.
    CGFloat r = 0, g = 0, b = 0, a = 1;
    red->color->getRed(&r, &g, &b, &a);
    EXPECT_DOUBLE_EQ(r, 1);
    EXPECT_DOUBLE_EQ(a, 0);

    // Automatic padding wins over the page's own; numbers may come as text.
    auto automatic = QVWWebVCNavigationBarConfig::initWithDict(
        Value { { "autoTopPadding", true }, { "topPadding", 10 }, { "tintColorType", "1" }, { "navigationBarHidden", 1 } }, old);
    ASSERT_TRUE(automatic);
    // Neither the page's 10 nor the inherited 30 survives.
    EXPECT_EQ(automatic->topPadding, 88);
    EXPECT_EQ(automatic->tintColorType, 1u);
    EXPECT_TRUE(automatic->isNavigationBarHidden);
    // The configuration in force has autoTopPadding on, yet the page's 10 stands: automatic
    // padding counts only when the page's own dictionary asks for it.
    auto padded = QVWWebVCNavigationBarConfig::initWithDict(Value { { "topPadding", 10 }, { "barLineHidden", false }, { "backButtonType", 2 } }, old);
    EXPECT_EQ(padded->topPadding, 10);
    EXPECT_FALSE(padded->barLineHidden);
    EXPECT_EQ(padded->backButtonType, 2u);
    // Two kinds of out-of-range number: 1e30 is ignored, so the inherited 2 stays, while -3 is
    // taken as a number and ends at 0, neither the inherited 1 nor a huge unsigned value.
    auto beyond = QVWWebVCNavigationBarConfig::initWithDict(Value { { "tintColorType", 1e30 }, { "backButtonType", -3 } }, old);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->tintColorType, 2u) << "a number beyond any integer is no number";
    EXPECT_EQ(beyond->backButtonType, 0u);

    // No keys, no dictionary or no configuration in force: nothing.
    EXPECT_FALSE(QVWWebVCNavigationBarConfig::initWithDict(Value::object(), old));
    EXPECT_FALSE(QVWWebVCNavigationBarConfig::initWithDict(Value::array(), old));
    EXPECT_FALSE(QVWWebVCNavigationBarConfig::initWithDict(std::nullopt, old));
    EXPECT_FALSE(QVWWebVCNavigationBarConfig::initWithDict(Value { { "title", "x" } }, nullptr));
}

TEST(NavigationBarConfigTest, TheDeviceTopPaddingFollowsTheScreen)
{
    {
        // The inner block ends this screen size before the small one is made, so each reading sees
        // just its own height.
        ScreenSize tall(CGSizeMake(375, 812));
        EXPECT_EQ(QVWWebVCNavigationBarConfig::deviceTopPadding(), 88);
    }
    ScreenSize small(CGSizeMake(375, 667));
    EXPECT_EQ(QVWWebVCNavigationBarConfig::deviceTopPadding(), 64);
}

TEST(NavigationBarButtonTest, PageButtonsBecomeItemsByTheirPicture)
{
    // Declared before the configurations and items, because their callbacks write to it by
    // reference and it has to outlive them.
    int taps = 0;
    auto make = [&](Value dict) {
        return QVWNavigationBarButtonCfgV2::initWithDict(dict, [&](QVWNavigationBarButtonCfgV2&) { ++taps; });
    };
    auto text = make(Value { { "buttonId", "share" }, { "title", "Share" }, { "callbackHandlerName", "onShare" } });
    EXPECT_EQ(text->buttonId, "share");
    EXPECT_EQ(text->callbackHandlerName, "onShare");
    EXPECT_FALSE(text->imageUrl);
    auto textItem = QVWNBE_BarButtonViewItemWithButtonCfgV2(text);
    ASSERT_TRUE(textItem);
    EXPECT_EQ(textItem->itemType(), 1u);
    EXPECT_EQ(textItem->title(), "Share");
    // Compares pointers: the item must hand back the very same configuration object, not an equal
    // copy.
    EXPECT_EQ(QVWNBE_associatedButtonCfg(*textItem), text);

    // A bundle picture by the host of a "localImage" URL, with no title.
    auto local = make(Value { { "imageUrl", "localImage://ic_close_black" } });
    // The two helpers split the addresses between them: this one yields a name for a bundle
    // picture, and the URL helper then yields nothing for the same text.
    EXPECT_EQ(QVWNBE_toLocalImageName(*local->imageUrl), "ic_close_black");
    EXPECT_FALSE(QVWNBE_toImageUrl(*local->imageUrl));
    auto localItem = QVWNBE_BarButtonViewItemWithButtonCfgV2(local);
    ASSERT_TRUE(localItem);
    ASSERT_TRUE(localItem->image());
    EXPECT_EQ(localItem->image()->size(), qv_bluetoothUIImage("ic_close_black")->size());

    // The item is expected at once; nothing here waits for the picture to load.
    auto network = make(Value { { "imageUrl", "https://127.0.0.1/icons/ff0000.png" }, { "title", "Red" } });
    EXPECT_EQ(QVWNBE_toImageUrl(*network->imageUrl)->absoluteString(), "https://127.0.0.1/icons/ff0000.png");
    EXPECT_TRUE(QVWNBE_BarButtonViewItemWithButtonCfgV2(network));

    // A picture text that makes no URL gives no item.
    EXPECT_FALSE(QVWNBE_BarButtonViewItemWithButtonCfgV2(make(Value { { "imageUrl", "::not a url::" } })));

    // The item holds its configuration, which its taps in a bar row reach.
    std::weak_ptr<QVWNavigationBarButtonCfgV2> held = text;
    // Drops the test's own reference, so the weak pointer stays valid only if something else, here
    // the item, owns the configuration.
    text.reset();
    ASSERT_FALSE(held.expired());
    auto row = QVWCustomBarButtonView::initWithItems({ textItem });
    ASSERT_TRUE(row);
    // One touch must give exactly one callback, even though the item was also placed in a row
    // after it was made.
    textItem->button()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
}

} // namespace
