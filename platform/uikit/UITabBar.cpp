/*
 * Sizes and colours the bar, falling back to a light grey when there is no tint.
 */
#include "UITabBar.h"

#include "SetIfChanged.h"
#include "UIScreen.h"
#include "graphics/UIColor.h"

UITabBar::UITabBar(const CGRect& frame)
    : UIView(frame)
{
    setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
}

void UITabBar::setBarTintColor(std::shared_ptr<UIColor> color)
{
    if (setIfChanged(m_barTintColor, std::move(color)))
        setBackgroundColor(m_barTintColor ? m_barTintColor : UIColor::colorWithWhite(0.97, 1));
}

CGSize UITabBar::sizeThatFits(CGSize size) const
{
    // With 34 of safe area the height is 49 + 34 = 83. A width of 0 or less means the current
    // width.
    return { size.width > 0 ? size.width : bounds().size.width, kHeight + UIScreen::mainScreen().safeAreaInsets(false).bottom };
}
