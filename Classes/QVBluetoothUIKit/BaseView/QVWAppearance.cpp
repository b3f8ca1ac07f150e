/*
 * Supplies shared colours, bar and scale measures, a font and a ready-made bottom button. Nothing
 * is kept between calls: the bar height, the scale and the font weight are worked out from the
 * device each time. The button takes two steps: qvw_bottomButton builds it, and once it sits in
 * the same view tree as its container, qvw_pinBottomButton places it.
 */
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"

#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"
#include "foundation/NSString.h"
#include "graphics/UIFont.h"
#include "uikit/CALayer.h"
#include "uikit/UIButton.h"
#include "uikit/UIDevice.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"

namespace {

constexpr CGFloat kTallTopBarHeight = 88;
constexpr CGFloat kTopBarHeight = 64;
constexpr CGFloat kDesignScreenHeight = 667;
constexpr const char* kFirstMediumWeightSystem = "8.2";

constexpr CGFloat kBottomButtonFontSize = 16;
constexpr CGFloat kBottomButtonCornerRadius = 25;
constexpr CGFloat kBottomButtonSideInset = 70;
constexpr CGFloat kBottomButtonBottomInset = 24;
constexpr CGFloat kBottomButtonHeight = 50;

} // namespace

std::shared_ptr<UIColor> qvw_brandBlueColor()
{
    return colorWithRGB(30, 171, 225);
}

std::shared_ptr<UIColor> qvw_actionBlueColor()
{
    return colorWithRGB(93, 141, 228);
}

CGFloat qvw_topBarHeight(bool unspecifiedIsPhone)
{
    return qv_isTallPhone(unspecifiedIsPhone) ? kTallTopBarHeight : kTopBarHeight;
}

CGFloat qvw_heightScale()
{
    // A 736-point screen gives about 1.10, a 568-point one about 0.85.
    return UIScreen::mainScreen().bounds().size.height / kDesignScreenHeight;
}

std::shared_ptr<UIFont> qvw_mediumSystemFontOfSize(CGFloat size)
{
    // The numeric comparison ranks 10.0 after 8.2, where a plain text comparison would put it
    // before; 8.2 itself compares as equal and so gets the medium weight.
    if (compare(UIDevice::currentDevice().systemVersion(), kFirstMediumWeightSystem, NSNumericSearch) != NSComparisonResult::NSOrderedAscending)
        return UIFont::systemFontOfSize(size, UIFontWeightMedium);
    return UIFont::boldSystemFontOfSize(size);
}

std::shared_ptr<UIButton> qvw_bottomButton(const std::string& title)
{
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(kBottomButtonFontSize));
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->setBackgroundColor(qvw_actionBlueColor());
    // Half the height set in qvw_pinBottomButton, which makes both ends half circles; the two
    // constants have to change together.
    button->layer()->setCornerRadius(kBottomButtonCornerRadius);
    return button;
}

void qvw_pinBottomButton(UIButton& button, UIView& container)
{
    mas_makeConstraints(&button, [&](MASConstraintMaker& make) {
        // Offsets on the right and bottom are negative to move inwards: a container 375 wide
        // leaves a button of 375 - 70 - 70 = 235.
        make.left().equalTo(&container).offset(kBottomButtonSideInset);
        make.right().equalTo(&container).offset(-kBottomButtonSideInset);
        make.height().equalTo(kBottomButtonHeight);
        // Where a home indicator is, the 24 count from the top of its strip.
        make.bottom().equalTo(&container).offset(-kBottomButtonBottomInset - qv_homeIndicatorInset());
    });
}
