/*
 * Holds an effect and a content view that is kept as large as the view itself. It only stores the
 * effect and asks for a redraw when that changes; no drawing happens here.
 */
#include "UIVisualEffectView.h"

#include "SetIfChanged.h"
#include "UIVisualEffect.h"

std::shared_ptr<UIVisualEffectView> UIVisualEffectView::initWithEffect(std::shared_ptr<UIVisualEffect> effect)
{
    return std::make_shared<UIVisualEffectView>(std::move(effect));
}

UIVisualEffectView::UIVisualEffectView(std::shared_ptr<UIVisualEffect> effect)
    : UIView(CGRectZero)
    , m_effect(std::move(effect))
    , m_contentView(UIView::make())
{
    setOpaque(false);
    m_contentView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(m_contentView);
}

void UIVisualEffectView::setEffect(std::shared_ptr<UIVisualEffect> effect)
{
    if (setIfChanged(m_effect, std::move(effect)))
        setNeedsDisplay();
}

void UIVisualEffectView::layoutSubviews()
{
    // Bounds, not frame: the content view is placed in this view's own coordinates.
    m_contentView->setFrame(bounds());
}
