#pragma once

#include "uikit/UIView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIButton;
class UIImageView;
class UILabel;
class WDTitleView;

// Both methods optional.
class WDTitleViewDelegate {
public:
    virtual ~WDTitleViewDelegate() = default;
    virtual void titleViewDidTapShowMoreButton(WDTitleView&) { }
    virtual void titleViewDidTapHideMoreButton(WDTitleView&) { }
};

// The title of a web page's bar: a bold title with an optional small subtitle under it, an
// 18 x 18 icon from a URL on either side, tap blocks, and a show-more arrow that turns over
// when the title area is tapped. Its content is centred on the navigation bar that holds it,
// wherever the bar puts the view itself.
class WDTitleView : public UIView {
public:
    using ClickBlock = std::function<void()>;
    static constexpr CGFloat kIconSide = 18;
    static constexpr double kArrowTurnDuration = 0.25;

    static std::shared_ptr<WDTitleView> initWithFrame(const CGRect& frame);
    explicit WDTitleView(const CGRect& frame = CGRectZero);

    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title);
    const std::optional<std::string>& subTitle() const { return m_subTitle; }
    void setSubTitle(std::optional<std::string> subTitle);
    const std::shared_ptr<UIColor>& titleColor() const { return m_titleColor; }
    void setTitleColor(std::shared_ptr<UIColor> color);
    // A side icon is laid out while its URL text is not nullopt, even an empty one.
    const std::optional<std::string>& leftImageURL() const { return m_leftImageURL; }
    void setLeftImageURL(std::optional<std::string> url);
    const std::optional<std::string>& rightImageURL() const { return m_rightImageURL; }
    void setRightImageURL(std::optional<std::string> url);
    void setLeftImageViewClickBlock(ClickBlock block);
    void setRightImageViewClickBlock(ClickBlock block);
    // Taps on the title and on the subtitle.
    void setTitleLabelClickBlock(ClickBlock block);
    // Empties both icons (they stay laid out) and drops the three tap blocks.
    void reset();

    bool showMoreIocn() const { return m_showMoreIocn; }
    void setShowMoreIocn(bool show);
    void setContentAlpha(CGFloat alpha);
    bool isShowingMore() const { return m_isShowingMore; }
    // Turns the arrow without telling the delegate.
    void changeShowingStatus();
    // The arrow button's action: turns the arrow and tells the delegate.
    void _changeShowingStatus(UIButton* sender);

    std::shared_ptr<WDTitleViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<WDTitleViewDelegate>& delegate) { m_delegate = delegate; }

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& subtitleLabel() const { return m_subtitleLabel; }
    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UIButton>& button() const { return m_button; }
    const std::shared_ptr<UIImageView>& leftImageView() const { return m_leftImageView; }
    const std::shared_ptr<UIImageView>& rightImageView() const { return m_rightImageView; }

    void layoutSubviews() override;

private:
    void changeShowingStatusCallDelegate(bool callDelegate);

    std::optional<std::string> m_title;
    std::optional<std::string> m_subTitle;
    std::optional<std::string> m_leftImageURL;
    std::optional<std::string> m_rightImageURL;
    ClickBlock m_leftImageViewClickBlock;
    ClickBlock m_rightImageViewClickBlock;
    ClickBlock m_titleLabelClickBlock;
    bool m_showMoreIocn { false };
    std::weak_ptr<WDTitleViewDelegate> m_delegate;
    std::shared_ptr<UIColor> m_titleColor;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_subtitleLabel;
    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UIButton> m_button;
    std::shared_ptr<UIImageView> m_leftImageView;
    std::shared_ptr<UIImageView> m_rightImageView;
    bool m_isShowingMore { false };
};
