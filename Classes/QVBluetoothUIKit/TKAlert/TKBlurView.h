#pragma once

#include "uikit/UIView.h"

#include <memory>

class UIVisualEffectView;

// A backdrop that blurs what lies behind it (extra light). Its background colour stays clear
// whatever is set; the blur is the look.
class TKBlurView : public UIView {
public:
    static std::shared_ptr<TKBlurView> make(const CGRect& frame = CGRectZero) { return std::make_shared<TKBlurView>(frame); }
    explicit TKBlurView(const CGRect& frame = CGRectZero);

    const std::shared_ptr<UIVisualEffectView>& effectView() const { return m_effectView; }
    const std::shared_ptr<UIColor>& blurTintColor() const { return m_blurTintColor; }
    void setBlurTintColor(std::shared_ptr<UIColor> color) { m_blurTintColor = std::move(color); }

    void setBackgroundColor(std::shared_ptr<UIColor> color) override;

private:
    void setup();

    std::shared_ptr<UIVisualEffectView> m_effectView;
    std::shared_ptr<UIColor> m_blurTintColor;
};
