#pragma once

#include "uikit/UIView.h"

#include <memory>

class UIVisualEffectView;

enum class QVWHUDBackgroundViewStyle { SolidColor = 0, Blur = 1 };

// The HUD's panel and full-size background: a solid colour, or a blur of what lies behind
// tinted by the colour. Takes no room of its own in a layout.
class QVWHUDBackgroundView : public UIView {
public:
    static std::shared_ptr<QVWHUDBackgroundView> make(const CGRect& frame = CGRectZero) { return std::make_shared<QVWHUDBackgroundView>(frame); }
    explicit QVWHUDBackgroundView(const CGRect& frame = CGRectZero);

    QVWHUDBackgroundViewStyle style() const { return m_style; }
    void setStyle(QVWHUDBackgroundViewStyle style);
    // A UIBlurEffectStyle value.
    int blurEffectStyle() const { return m_blurEffectStyle; }
    void setBlurEffectStyle(int style);
    const std::shared_ptr<UIColor>& color() const { return m_color; }
    void setColor(std::shared_ptr<UIColor> color);
    const std::shared_ptr<UIVisualEffectView>& effectView() const { return m_effectView; }

    CGSize intrinsicContentSize() const override { return CGSizeZero; }

private:
    void updateForBackgroundStyle();

    QVWHUDBackgroundViewStyle m_style { QVWHUDBackgroundViewStyle::Blur };
    int m_blurEffectStyle { 0 };
    std::shared_ptr<UIColor> m_color;
    std::shared_ptr<UIVisualEffectView> m_effectView;
};
