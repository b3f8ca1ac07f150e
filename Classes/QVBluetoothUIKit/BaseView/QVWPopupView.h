#pragma once

#include "uikit/UIView.h"

#include <memory>

// A bare full-screen container: a background view and a content view above it, both as
// large as the pop-up, fading in and out.
class QVWPopupView : public UIView {
public:
    static constexpr double kFadeDuration = 0.2;

    // Covers the main screen whatever frame it is given.
    static std::shared_ptr<QVWPopupView> initWithFrame(const CGRect& frame);
    explicit QVWPopupView(const CGRect& frame = CGRectZero);

    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    const std::shared_ptr<UIView>& contentView() const { return m_contentView; }

    void showInView(UIView& view, bool animation);
    // Removed from its superview once faded out.
    void hiddenWithAnimation(bool animation);
    void showInKeyWindow();
    // Nothing without a key window.
    void showInKeyWindowWithAnimation(bool animation);

private:
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_contentView;
};
