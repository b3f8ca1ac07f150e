/*
 * Shows a title, an image and a background image that depend on the control's state. Values are
 * kept in maps by state, and updateContent picks those for the current state and puts them into
 * three subviews. Layout and sizing then measure what those subviews hold, not the maps, so a
 * change to a map must be followed by updateContent. The image and title are placed side by side
 * as one group, image first.
 */
#include "UIButton.h"

#include "SetIfChanged.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "graphics/NSAttributedString.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CGFloat kDefaultTitleFontSize = 15;

} // namespace

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type)
{
    return std::make_shared<UIButton>(CGRectZero, type);
}

UIButton::UIButton(const CGRect& frame, UIButtonType type)
    : UIControl(frame)
    , m_type(type)
    , m_titleLabel(UILabel::make())
    , m_imageView(UIImageView::make())
    , m_backgroundView(UIImageView::make())
{
    m_titleLabel->setFont(UIFont::systemFontOfSize(kDefaultTitleFontSize));
    m_titleLabel->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
    m_imageView->setContentMode(UIViewContentMode::Center);
    m_backgroundView->setContentMode(UIViewContentMode::ScaleToFill);
    // The order of adding sets the stacking: background at the bottom, then image, then title.
    addSubview(m_backgroundView);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    // Hidden until updateContent finds something for them to show; titleSize relies on this flag
    // for the label.
    m_backgroundView->setHidden(true);
    m_imageView->setHidden(true);
    m_titleLabel->setHidden(true);
    if (type == UIButtonType::Custom)
        m_titleColors[UIControlStateNormal] = UIColor::whiteColor();
}

template<typename T>
T UIButton::lookUp(const std::map<UIControlState, T>& values, UIControlState state)
{
    // A null pointer or empty optional counts as no entry, so setting nil for a state brings back
    // the fallback. An empty string is a real entry and blanks the title for that state.
    if (auto it = values.find(state); it != values.end() && it->second)
        return it->second;
    // Selected and highlighted at once falls back to selected before normal.
    if ((state & UIControlStateSelected) && (state & UIControlStateHighlighted))
        if (auto it = values.find(UIControlStateSelected); it != values.end() && it->second)
            return it->second;
    // Other combinations come straight here: highlighted and disabled together does not try either
    // one alone.
    if (auto it = values.find(UIControlStateNormal); it != values.end())
        return it->second;
    return T {};
}

void UIButton::setTitle(std::optional<std::string> title, UIControlState state)
{
    m_titles[state] = std::move(title);
    updateContent();
}

std::optional<std::string> UIButton::titleForState(UIControlState state) const
{
    return lookUp(m_titles, state);
}

void UIButton::setTitleColor(std::shared_ptr<UIColor> color, UIControlState state)
{
    m_titleColors[state] = std::move(color);
    updateContent();
}

std::shared_ptr<UIColor> UIButton::titleColorForState(UIControlState state) const
{
    if (auto color = lookUp(m_titleColors, state))
        return color;
    // Reached when neither the state nor normal has a colour. A System button then follows the
    // tint, or turns half-transparent grey while disabled.
    if (m_type == UIButtonType::System)
        return (state & UIControlStateDisabled) ? UIColor::colorWithWhite(0.5, 0.5) : tintColor();
    return UIColor::whiteColor();
}

void UIButton::setAttributedTitle(std::shared_ptr<NSAttributedString> title, UIControlState state)
{
    m_attributedTitles[state] = std::move(title);
    updateContent();
}

std::shared_ptr<NSAttributedString> UIButton::attributedTitleForState(UIControlState state) const
{
    return lookUp(m_attributedTitles, state);
}

void UIButton::setImage(std::shared_ptr<UIImage> image, UIControlState state)
{
    m_images[state] = std::move(image);
    updateContent();
}

std::shared_ptr<UIImage> UIButton::imageForState(UIControlState state) const
{
    return lookUp(m_images, state);
}

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state)
{
    m_backgroundImages[state] = std::move(image);
    updateContent();
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(UIControlState state) const
{
    return lookUp(m_backgroundImages, state);
}

void UIButton::setContentEdgeInsets(const UIEdgeInsets& insets)
{
    if (!setIfChanged(m_contentEdgeInsets, insets))
        return;
    // These insets count towards the button's size, unlike the title and image insets, which just
    // need a new layout.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(const UIEdgeInsets& insets)
{
    if (setIfChanged(m_titleEdgeInsets, insets))
        setNeedsLayout();
}

void UIButton::setImageEdgeInsets(const UIEdgeInsets& insets)
{
    if (setIfChanged(m_imageEdgeInsets, insets))
        setNeedsLayout();
}

void UIButton::stateDidChange()
{
    updateContent();
}

void UIButton::tintColorDidChange()
{
    // Other types do not take their title colour from the tint.
    if (m_type == UIButtonType::System)
        updateContent();
}

void UIButton::updateContent()
{
    UIControlState current = state();
    // An attributed title wins over a plain one, even when it comes from the normal state and the
    // plain one was set for the current state. The title colour is not applied to it.
    if (auto attributed = attributedTitleForState(current)) {
        m_titleLabel->setAttributedText(attributed);
    } else {
        m_titleLabel->setText(titleForState(current));
        m_titleLabel->setTextColor(titleColorForState(current));
    }
    // Read back from the label, so one test covers both kinds of title.
    auto text = m_titleLabel->text();
    m_titleLabel->setHidden(!text || text->empty());

    auto image = imageForState(current);
    m_imageView->setImage(image);
    m_imageView->setHidden(!image);
    // The platform dims an image it has no own image for while pressed or disabled.
    bool dims = (isHighlighted() && m_adjustsImageWhenHighlighted && !m_images.contains(UIControlStateHighlighted))
        || (!isEnabled() && m_adjustsImageWhenDisabled && !m_images.contains(UIControlStateDisabled));
    m_imageView->setAlpha(dims ? 0.5 : 1);

    auto background = backgroundImageForState(current);
    m_backgroundView->setImage(background);
    m_backgroundView->setHidden(!background);
    // The new title or image may differ in size, so both the ideal size and the subview frames are
    // out of date.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

CGSize UIButton::titleSize() const
{
    // A hidden title takes no room, which lets a lone image be aligned by itself.
    if (m_titleLabel->isHidden())
        return CGSizeZero;
    return m_titleLabel->sizeThatFits({ 0, 0 });
}

CGSize UIButton::imageSize() const
{
    auto image = m_imageView->image();
    return image ? image->size() : CGSizeZero;
}

CGRect UIButton::contentRectForBounds(const CGRect& bounds) const
{
    return UIEdgeInsetsInsetRect(bounds, m_contentEdgeInsets);
}

// Gives the left edge for something of the given width. With content from 10 to 110 and a width of
// 40, Left gives 10, Right 70 and Center 40. Leading and Trailing are taken as left and right, and
// Fill starts at the left without stretching.
static CGFloat alignedX(UIControlContentHorizontalAlignment alignment, const CGRect& content, CGFloat width)
{
    switch (alignment) {
    case UIControlContentHorizontalAlignment::Left:
    case UIControlContentHorizontalAlignment::Leading:
    case UIControlContentHorizontalAlignment::Fill:
        return content.origin.x;
    case UIControlContentHorizontalAlignment::Right:
    case UIControlContentHorizontalAlignment::Trailing:
        return content.maxX() - width;
    case UIControlContentHorizontalAlignment::Center:
        break;
    }
    return content.origin.x + (content.size.width - width) / 2;
}

// The vertical counterpart; Fill sits at the top and keeps its height.
static CGFloat alignedY(UIControlContentVerticalAlignment alignment, const CGRect& content, CGFloat height)
{
    switch (alignment) {
    case UIControlContentVerticalAlignment::Top:
    case UIControlContentVerticalAlignment::Fill:
        return content.origin.y;
    case UIControlContentVerticalAlignment::Bottom:
        return content.maxY() - height;
    case UIControlContentVerticalAlignment::Center:
        break;
    }
    return content.origin.y + (content.size.height - height) / 2;
}

CGRect UIButton::imageRectForContentRect(const CGRect& contentRect) const
{
    CGSize image = imageSize();
    CGSize title = titleSize();
    CGFloat total = image.width + title.width;
    // Aligns image and title as one group. With a 20-point image, a 60-point title and 100 points
    // of content, centring starts the group at 10. The group's width is capped at the content's,
    // so a long title cannot push the image past the left edge.
    CGFloat x = alignedX(contentHorizontalAlignment(), contentRect, std::min(total, contentRect.size.width));
    CGFloat y = alignedY(contentVerticalAlignment(), contentRect, image.height);
    // Insets come last, so they move or shrink the image without shifting the title: left 5 with
    // right -5 moves it 5 points right at the same width.
    return UIEdgeInsetsInsetRect(CGRectMake(x, y, image.width, image.height), m_imageEdgeInsets);
}

CGRect UIButton::titleRectForContentRect(const CGRect& contentRect) const
{
    CGSize image = imageSize();
    CGSize title = titleSize();
    // The image keeps its full width and the title gets what is left, down to zero when the image
    // fills the content.
    CGFloat width = std::min(title.width, std::max<CGFloat>(0, contentRect.size.width - image.width));
    // Must work out the same group start as imageRectForContentRect, or the two would overlap or
    // drift apart. In the example there the group starts at 10, so the title starts at 30. A
    // 200-point title is cut to 80 and starts at 20.
    CGFloat x = alignedX(contentHorizontalAlignment(), contentRect, std::min(image.width + width, contentRect.size.width)) + image.width;
    CGFloat y = alignedY(contentVerticalAlignment(), contentRect, title.height);
    return UIEdgeInsetsInsetRect(CGRectMake(x, y, width, title.height), m_titleEdgeInsets);
}

void UIButton::layoutSubviews()
{
    CGRect content = contentRectForBounds(bounds());
    // The background covers the full bounds; the content insets move just the image and title.
    m_backgroundView->setFrame(bounds());
    m_imageView->setFrame(imageRectForContentRect(content));
    m_titleLabel->setFrame(titleRectForContentRect(content));
}

CGSize UIButton::sizeThatFits(CGSize) const
{
    CGSize image = imageSize();
    CGSize title = titleSize();
    CGSize size { image.width + title.width, std::max(image.height, title.height) };
    // The background sets a minimum size. A 20 by 20 image beside a 60 by 18 title needs 80 by 20,
    // and a 100 by 44 background raises that to 100 by 44. The content insets are added after
    // this.
    if (auto background = m_backgroundView->image()) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    return { size.width + m_contentEdgeInsets.left + m_contentEdgeInsets.right, size.height + m_contentEdgeInsets.top + m_contentEdgeInsets.bottom };
}

CGSize UIButton::intrinsicContentSize() const
{
    // The size passed in is ignored by sizeThatFits, so zero serves as well as another.
    return sizeThatFits(CGSizeZero);
}
