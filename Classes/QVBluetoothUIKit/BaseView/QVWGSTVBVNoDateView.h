/*
 * Declares the no-data view, whose message and picture can be replaced independently while it is
 * on screen. The constraints that depend on them are held as members and are null until the first
 * constraint pass.
 */
#pragma once

#include "uikit/UIView.h"

#include <memory>
#include <optional>
#include <string>

class MASConstraint;
class UIButton;
class UIImage;
class UIImageView;
class UILabel;

// The placeholder's no-data view: an optional picture above a wrapped text.
class QVWGSTVBVNoDateView : public UIView {
public:
    // Gap between picture and text, also counted when the two are centred as a group.
    static constexpr CGFloat kIconSpacing = 15;
    static constexpr CGFloat kLineSpacing = 6;
    // Used in place of the computed offset when there is no picture; the text then sits 7.5 pt
    // below the centre.
    static constexpr CGFloat kLabelOffsetWithoutIcon = 7.5;

    static std::shared_ptr<QVWGSTVBVNoDateView> make(const CGRect& frame = CGRectZero) { return std::make_shared<QVWGSTVBVNoDateView>(frame); }
    explicit QVWGSTVBVNoDateView(const CGRect& frame);

    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UILabel>& hintLabel() const { return m_hintLabel; }
    const std::shared_ptr<UIButton>& backgroundButton() const { return m_backgroundButton; }

    // nullopt shows no text.
    void setUpWithMessage(const std::optional<std::string>& message);
    // A null image removes the picture and brings the label back to its offset without an icon.
    void setUpIconImage(std::shared_ptr<UIImage> image);

    void updateConstraints() override;

private:
    CGFloat labelHeight() const;
    CGFloat labelCenterOffset() const;

    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_hintLabel;
    std::shared_ptr<UIButton> m_backgroundButton;
    std::shared_ptr<MASConstraint> m_labelHeight;
    std::shared_ptr<MASConstraint> m_labelCenter;
    // Set on the first pass, so the constraints are made once.
    bool m_hasAddedConstraints { false };
};
