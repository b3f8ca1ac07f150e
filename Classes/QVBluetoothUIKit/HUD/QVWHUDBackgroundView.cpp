/*
 * Shows its colour as the view's own background and, in blur style, puts an effect view at the
 * bottom of its subviews. A change of style or blur effect discards the effect view and builds a
 * new one, while a change of colour just sets the background.
 */
#include "QVBluetoothUIKit/HUD/QVWHUDBackgroundView.h"

#include "QVBluetoothUIKit/HUD/QVWProgressHUDSystem.h"
#include "graphics/UIColor.h"
#include "uikit/SetIfChanged.h"
#include "uikit/UIBlurEffect.h"
#include "uikit/UIVisualEffectView.h"

QVWHUDBackgroundView::QVWHUDBackgroundView(const CGRect& frame)
    : UIView(frame)
{
    if (QVWProgressHUDSystem::hasSystemMaterials()) {
        m_blurEffectStyle = static_cast<int>(UIBlurEffectStyle::SystemThickMaterial);
    } else {
        m_blurEffectStyle = static_cast<int>(UIBlurEffectStyle::Light);
        // With system materials the colour stays null, so the material shows without a tint.
        m_color = UIColor::colorWithWhite(0.8, 0.6);
    }
    setClipsToBounds(true);
    updateForBackgroundStyle();
}

void QVWHUDBackgroundView::setStyle(QVWHUDBackgroundViewStyle style)
{
    if (setIfChanged(m_style, style))
        updateForBackgroundStyle();
}

void QVWHUDBackgroundView::setBlurEffectStyle(int style)
{
    if (setIfChanged(m_blurEffectStyle, style))
        updateForBackgroundStyle();
}

void QVWHUDBackgroundView::setColor(std::shared_ptr<UIColor> color)
{
    // The pointer test also covers two null colours; isEqual needs both to exist.
    if (m_color == color || (m_color && color && m_color->isEqual(*color)))
        return;
    m_color = std::move(color);
    setBackgroundColor(m_color);
}

void QVWHUDBackgroundView::updateForBackgroundStyle()
{
    if (m_effectView) {
        m_effectView->removeFromSuperview();
        m_effectView = nullptr;
    }
    if (m_style == QVWHUDBackgroundViewStyle::Blur) {
        auto effect = UIBlurEffect::effectWithStyle(static_cast<UIBlurEffectStyle>(m_blurEffectStyle));
        m_effectView = UIVisualEffectView::initWithEffect(effect);
        // Index 0 keeps the blur behind content that was added before the style changed.
        insertSubview(m_effectView, 0);
        m_effectView->setFrame(bounds());
        // The panel may still have no size here, so the blur has to grow with it.
        m_effectView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        layer()->setAllowsGroupOpacity(false);
    }
    setBackgroundColor(m_color);
}
