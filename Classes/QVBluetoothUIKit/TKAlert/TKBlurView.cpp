/*
 * Fills a clear, clipped view with an extra-light blur that resizes along with it.
 */
#include "QVBluetoothUIKit/TKAlert/TKBlurView.h"

#include "graphics/UIColor.h"
#include "uikit/UIBlurEffect.h"
#include "uikit/UIVisualEffectView.h"

TKBlurView::TKBlurView(const CGRect& frame)
    : UIView(frame)
{
    setup();
}

void TKBlurView::setup()
{
    setClipsToBounds(true);
    // Goes to the base class on purpose: this class's own override drops the colour, so calling
    // that would leave the background unset.
    UIView::setBackgroundColor(UIColor::clearColor());
    m_effectView = UIVisualEffectView::initWithEffect(UIBlurEffect::effectWithStyle(UIBlurEffectStyle::ExtraLight));
    m_effectView->setFrame(bounds());
    m_effectView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(m_effectView);
}

void TKBlurView::setBackgroundColor(std::shared_ptr<UIColor>)
{
}
