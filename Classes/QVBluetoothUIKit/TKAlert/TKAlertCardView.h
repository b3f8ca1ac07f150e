#pragma once

#include "uikit/UIView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIButton;
class UIColor;
class UIImage;
class UIImageView;
class UILabel;
class UIScrollView;

// The alert's card: an optional icon and title over a body that scrolls when the card would
// be taller than allowed, then a row of two buttons or a column of any other number.
class TKAlertCardView : public UIView {
public:
    static constexpr CGFloat kWidth = 305;
    static constexpr CGFloat kBodyWidth = 235;
    static constexpr CGFloat kMinimumSide = 150;
    static constexpr CGFloat kButtonHeight = 50;
    static constexpr CGFloat kTitleMargin = 35;
    static constexpr CGFloat kTitleBodySpacing = 10;

    struct Button {
        std::string title;
        std::shared_ptr<UIColor> color;
        bool operator==(const Button& other) const;
    };
    // Told the index of a tapped button.
    using ButtonAction = std::function<void(long index)>;

    static std::shared_ptr<TKAlertCardView> make(const CGRect& frame = CGRectZero) { return std::make_shared<TKAlertCardView>(frame); }
    explicit TKAlertCardView(const CGRect& frame = CGRectZero);

    // No title label for a null title.
    void setTitle(const std::optional<std::string>& title);
    void setIconImage(std::shared_ptr<UIImage> image);
    // A picture at the top, over the title's leading line breaks.
    void setLargeIconView(std::shared_ptr<UIImageView> view);
    // The body keeps its height; its width sets the card's.
    void setBodyView(std::shared_ptr<UIView> view);
    void setBodyInset(const UIEdgeInsets& inset);
    void setButtons(std::vector<Button> buttons);
    void setButtonAction(ButtonAction action) { m_buttonAction = std::move(action); }

    const std::shared_ptr<UILabel>& titleView() const { return m_titleView; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<UIView>& buttonContainerView() const { return m_buttonContainerView; }
    // The button of the index, if any.
    std::shared_ptr<UIButton> buttonForIndex(long index) const;

    // The card's size for the widest and tallest it may be.
    CGSize sizeThatFits(CGSize limits) const override;
    void layoutSubviews() override;

private:
    // Where everything goes in a card of the width, as tall as it needs within the maximum.
    struct Layout {
        CGSize size;
        std::optional<CGRect> title;
        CGRect body;
        CGFloat scrollHeight;
        CGFloat scrollContentHeight;
        std::vector<CGRect> separators;
        std::vector<CGRect> buttons;
        // Right under the content, then moved to the card's bottom.
        CGRect buttonArea;
        CGRect shiftedButtonArea;
    };
    CGFloat widthFor(CGFloat widest) const;
    Layout layoutFor(CGFloat width, CGFloat maximumHeight) const;
    void buttonTapped(UIButton* button);

    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UIView> m_buttonContainerView;
    std::shared_ptr<UILabel> m_titleView;
    std::shared_ptr<UIImage> m_iconImage;
    std::shared_ptr<UIImageView> m_iconView;
    std::shared_ptr<UIImageView> m_largeIconView;
    std::shared_ptr<UIView> m_bodyView;
    UIEdgeInsets m_bodyInset;
    std::vector<Button> m_buttons;
    std::vector<std::shared_ptr<UIButton>> m_buttonViews;
    std::vector<std::shared_ptr<UIView>> m_separators;
    ButtonAction m_buttonAction;
};
