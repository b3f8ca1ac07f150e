/*
 * Answers questions about the main screen's shape and the interface's orientation. flexibleBounds
 * builds on fixedBounds and qv_isLandscape, so its result follows the status bar and not the way
 * round the screen reports its sides.
 */
#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"

#include "uikit/UIApplication.h"
#include "uikit/UIDevice.h"

#include <algorithm>

CGRect fixedBounds(const UIScreen& screen)
{
    CGRect bounds = screen.bounds();
    // Sorting the sides makes the result the same in both orientations: 812 x 375 and 375 x 812
    // both give 375 wide and 812 high.
    CGFloat shorter = std::min(bounds.size.width, bounds.size.height);
    CGFloat longer = std::max(bounds.size.width, bounds.size.height);
    return CGRectMake(bounds.origin.x, bounds.origin.y, shorter, longer);
}

bool qv_isLandscape()
{
    UIInterfaceOrientation orientation = UIApplication::sharedApplication().statusBarOrientation();
    return orientation == UIInterfaceOrientation::LandscapeRight || orientation == UIInterfaceOrientation::LandscapeLeft;
}

CGRect flexibleBounds(const UIScreen& screen)
{
    CGRect bounds = fixedBounds(screen);
    // The width is known to be the shorter side here, so one swap gives the landscape shape.
    if (qv_isLandscape())
        std::swap(bounds.size.width, bounds.size.height);
    return bounds;
}

bool qv_isTallPhone(bool unspecifiedIsPhone)
{
    constexpr CGFloat kTallPhoneLongerSide = 812;
    auto idiom = UIDevice::currentDevice().userInterfaceIdiom();
    bool phone = idiom == UIUserInterfaceIdiom::Phone || (unspecifiedIsPhone && idiom == UIUserInterfaceIdiom::Unspecified);
    CGSize size = UIScreen::mainScreen().bounds().size;
    // The longer side is compared because width and height may trade places when the device turns.
    return phone && std::max(size.width, size.height) >= kTallPhoneLongerSide;
}

CGFloat qv_homeIndicatorInset()
{
    return UIScreen::mainScreen().safeAreaInsets(false).bottom;
}
