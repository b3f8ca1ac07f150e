/*
 * Declares a view that stacks icon, hint and reload button around a hint placed relative to the
 * view's centre. The buttons are exposed without actions of their own, so the owner attaches its
 * handlers to them.
 */
#pragma once

#include "uikit/UIView.h"

#include <memory>

class QVWButton;
class UIButton;
class UIImageView;
class UILabel;

// The placeholder's failed view: the no-network picture, why it failed, and a reload button.
class QVWGSTVBVFailedView : public UIView {
public:
    static constexpr CGFloat kIconSpacing = 22;
    // Gap between the bottom of the hint and the reload button, so a hint that wraps pushes the
    // button down.
    static constexpr CGFloat kButtonSpacing = 22;
    static constexpr CGSize kButtonSize { 200, 50 };

    static std::shared_ptr<QVWGSTVBVFailedView> make(const CGRect& frame = CGRectZero) { return std::make_shared<QVWGSTVBVFailedView>(frame); }
    explicit QVWGSTVBVFailedView(const CGRect& frame);

    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UILabel>& hintLabel() const { return m_hintLabel; }
    const std::shared_ptr<QVWButton>& reloadButton() const { return m_reloadButton; }
    const std::shared_ptr<UIButton>& backgroundButton() const { return m_backgroundButton; }

    void updateConstraints() override;

private:
    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_hintLabel;
    std::shared_ptr<QVWButton> m_reloadButton;
    std::shared_ptr<UIButton> m_backgroundButton;
    // Set in the first updateConstraints, so later passes do not add the constraints again.
    bool m_hasAddedConstraints { false };
};
