#pragma once

#include "uikit/UIView.h"

#include <memory>
#include <string_view>

class UIImageView;
class UILabel;
class UIImage;

// What the refresh control's four state views share: on white, an icon and a line of text
// centred together as a group, sitting on the view's bottom edge.
class QVWRefreshStateView : public UIView {
public:
    static constexpr CGFloat kIconTextSpacing = 3;
    static constexpr CGFloat kFontSize = 14;

    const std::shared_ptr<UIView>& wrapperView() const { return m_wrapperView; }
    const std::shared_ptr<UIImageView>& iconView() const { return m_iconView; }
    const std::shared_ptr<UILabel>& textLabel() const { return m_textLabel; }

    void updateConstraints() override;

protected:
    // The wrapper is wrapperHeight high; the icon is a square of iconSide.
    QVWRefreshStateView(const CGRect& frame, CGFloat wrapperHeight, CGFloat iconSide, std::string_view textColorHex);

    // Makes the icon play the frames of an animated image once and rest on the last one.
    void setPlayOnceImage(const std::shared_ptr<UIImage>& animatedImage);
    // Plays the icon's frames from the start.
    void replayIcon();

private:
    std::shared_ptr<UIView> m_wrapperView;
    std::shared_ptr<UIImageView> m_iconView;
    std::shared_ptr<UILabel> m_textLabel;
    CGFloat m_wrapperHeight;
    CGFloat m_iconSide;
    bool m_hasAddedConstraints { false };
};
