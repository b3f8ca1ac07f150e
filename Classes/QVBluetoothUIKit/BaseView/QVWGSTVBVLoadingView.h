/*
 * Declares the loading view, which leaves it to its owner to start and stop the dots and to handle
 * taps on the background button.
 */
#pragma once

#include "uikit/UIView.h"

#include <memory>

class QVWRefreshControlAnimationView;
class UIButton;
class UILabel;

// The placeholder's loading view: the loading dots left of a short text, centred as a group.
class QVWGSTVBVLoadingView : public UIView {
public:
    // Gap between dots and text; it also enters the shift that centres the two as a group.
    static constexpr CGFloat kDotsTextSpacing = 5;

    static std::shared_ptr<QVWGSTVBVLoadingView> make(const CGRect& frame = CGRectZero) { return std::make_shared<QVWGSTVBVLoadingView>(frame); }
    explicit QVWGSTVBVLoadingView(const CGRect& frame);

    const std::shared_ptr<QVWRefreshControlAnimationView>& aniamtionView() const { return m_aniamtionView; }
    const std::shared_ptr<UILabel>& hintLabel() const { return m_hintLabel; }
    // Covers the whole view and lies on top, so it takes the taps meant for the dots and the text
    // as well.
    const std::shared_ptr<UIButton>& backgroundButton() const { return m_backgroundButton; }

    void startAnimation();
    void stopAnimation();

    void updateConstraints() override;

private:
    std::shared_ptr<QVWRefreshControlAnimationView> m_aniamtionView;
    std::shared_ptr<UILabel> m_hintLabel;
    std::shared_ptr<UIButton> m_backgroundButton;
    // Keeps repeated updateConstraints calls from adding the constraints twice.
    bool m_hasAddedConstraints { false };
};
