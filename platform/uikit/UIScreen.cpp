/*
 * Describes the main screen and derives its insets from its size. The shared instance is never
 * destroyed, so references to it stay valid during exit.
 */
#include "UIScreen.h"

#include "SetIfChanged.h"
#include "graphics/UIGraphics.h"

#include <algorithm>

UIScreen& UIScreen::mainScreen()
{
    static UIScreen* screen = new UIScreen;
    return *screen;
}

void UIScreen::setScale(CGFloat scale)
{
    if (setIfChanged(m_scale, scale))
        UIGraphicsSetMainScreenScale(scale);
}

bool UIScreen::hasSensorHousing() const
{
    // The longer side is tested, so 812 x 375 counts too.
    return std::max(m_bounds.size.width, m_bounds.size.height) >= 812;
}

UIEdgeInsets UIScreen::safeAreaInsets(bool statusBarHidden) const
{
    if (hasSensorHousing())
        return { 44, 0, 34, 0 };
    return { statusBarHidden ? 0.0 : 20.0, 0, 0, 0 };
}
