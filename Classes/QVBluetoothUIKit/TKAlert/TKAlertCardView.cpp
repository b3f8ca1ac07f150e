/*
 * Builds an alert's card and places its parts. The setters store content and ask for a new layout
 * when something that affects it changed; layoutFor then works out all frames from that content
 * without touching a view. It serves two callers: sizeThatFits passes the limits to learn the
 * card's size, and layoutSubviews passes the size the card was given and applies the frames. Both
 * must go through it, or size and frames would drift apart.
 */
#include "QVBluetoothUIKit/TKAlert/TKAlertCardView.h"

#include "QVBluetoothUIKitFoundation/UIImage/UIImage+ImageGenerator.h"
#include "graphics/NSString+Drawing.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "layout/NSLayoutConstraint.h"
#include "uikit/SetIfChanged.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UIScrollView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kMeasureOptions = NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading | NSStringDrawingTruncatesLastVisibleLine;
constexpr CGFloat kTitleMeasureHeight = 1000;
// The x is only a start: layoutSubviews centres the icon and keeps its y, so it spans 18 to 63
// from the top of the content.
constexpr CGRect kIconFrame { { 0, 18 }, { 30, 45 } };
constexpr CGFloat kIconTitleSpacing = 26;
constexpr CGFloat kLargeIconSide = 165;
constexpr CGFloat kLargeIconTop = 40;

const std::shared_ptr<UIFont>& titleFont()
{
    static auto* s_font = new std::shared_ptr<UIFont>(UIFont::boldSystemFontOfSize(18));
    return *s_font;
}

const std::shared_ptr<UIFont>& buttonFont()
{
    static auto* s_font = new std::shared_ptr<UIFont>(UIFont::systemFontOfSize(18));
    return *s_font;
}

// Must use the title label's font; measuring with another would cut the text or leave a gap.
CGFloat measureTitle(const std::string& title, CGFloat width)
{
    NSAttributes attributes;
    attributes.font = titleFont();
    return boundingRectWithSize(title, { width, kTitleMeasureHeight }, kMeasureOptions, attributes).size.height;
}

CGFloat onePixel()
{
    return 1 / UIScreen::mainScreen().scale();
}

// Equal by value or both null, so setButtons keeps its views when handed a fresh but equal colour.
bool sameColor(const std::shared_ptr<UIColor>& a, const std::shared_ptr<UIColor>& b)
{
    return a == b || (a && b && a->isEqual(*b));
}

// The spec's colour must not be null, since the highlighted title derives from it. The grey
// background shows only while pressed, as the normal one is a clear image.
std::shared_ptr<UIButton> makeButton(const TKAlertCardView::Button& spec)
{
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->titleLabel()->setFont(buttonFont());
    button->titleLabel()->setTextAlignment(NSTextAlignment::Center);
    button->setBackgroundColor(UIColor::clearColor());
    button->setBackgroundImage(imageWithColor(UIColor::clearColor()), UIControlStateNormal);
    button->setBackgroundImage(imageWithColor(UIColor::colorWithRed(208.0 / 255, 209.0 / 255, 210.0 / 255, 1)), UIControlStateHighlighted);
    button->setTitleColor(spec.color, UIControlStateNormal);
    button->setTitleColor(spec.color->colorWithAlphaComponent(0.5), UIControlStateHighlighted);
    button->setTitleColor(UIColor::colorWithWhite(0.5, 1), UIControlStateDisabled);
    button->setTitle(spec.title, UIControlStateNormal);
    button->setAdjustsImageWhenDisabled(false);
    button->setAccessibilityLabel(spec.title);
    return button;
}

} // namespace

bool TKAlertCardView::Button::operator==(const Button& other) const
{
    return title == other.title && sameColor(color, other.color);
}

TKAlertCardView::TKAlertCardView(const CGRect& frame)
    : UIView(frame)
    , m_scrollView(UIScrollView::make({ 0, 0, kWidth, 0 }))
    , m_buttonContainerView(UIView::make({ 0, 0, kWidth, 0 }))
{
    setBackgroundColor(UIColor::clearColor());
    layer()->setCornerRadius(4);
    // Clipping lets the rounded corners cut the buttons' highlight, which fills their frames up to
    // the card's edge.
    setClipsToBounds(true);

    m_scrollView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    m_scrollView->setAlwaysBounceHorizontal(false);
    m_scrollView->setAlwaysBounceVertical(false);
    m_scrollView->setBackgroundColor(UIColor::clearColor());
    // The card floats mid-screen: its text never makes room for the status bar or home indicator.
    m_scrollView->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::Never);
    addSubview(m_scrollView);

    m_buttonContainerView->setUserInteractionEnabled(true);
    m_buttonContainerView->setBackgroundColor(UIColor::clearColor());
    addSubview(m_buttonContainerView);
}

// --- Content ---

void TKAlertCardView::setTitle(const std::optional<std::string>& title)
{
    // Without a label the title counts as null, so setting null again does nothing. An empty
    // string does get a label, though layoutFor gives it no room.
    if (m_titleView ? m_titleView->text() == title : !title)
        return;
    if (!title) {
        if (m_titleView)
            m_titleView->removeFromSuperview();
        m_titleView.reset();
    } else if (!m_titleView) {
        m_titleView = UILabel::make({ kTitleMargin, 0, kBodyWidth, measureTitle(*title, kBodyWidth) });
        m_titleView->setFont(titleFont());
        m_titleView->setNumberOfLines(0);
        m_titleView->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
        m_titleView->setTextColor(UIColor::colorWithWhite(34.0 / 255, 1));
        m_titleView->setBackgroundColor(UIColor::clearColor());
        m_titleView->setTextAlignment(NSTextAlignment::Center);
        // Above the body whenever it comes.
        m_scrollView->insertSubview(m_titleView, 0);
    }
    if (m_titleView)
        m_titleView->setText(title);
    setNeedsLayout();
}

void TKAlertCardView::setIconImage(std::shared_ptr<UIImage> image)
{
    if (!setIfChanged(m_iconImage, std::move(image)))
        return;
    // The icon view exists exactly while there is an image: a change to null means an image was
    // there, so the view is removed without a check.
    if (!m_iconImage) {
        m_iconView->removeFromSuperview();
        m_iconView.reset();
    } else if (!m_iconView) {
        m_iconView = UIImageView::make(kIconFrame);
        m_iconView->setContentMode(UIViewContentMode::ScaleAspectFit);
        m_scrollView->addSubview(m_iconView);
    }
    if (m_iconView)
        m_iconView->setImage(m_iconImage);
    setNeedsLayout();
}

// Pinned to the card rather than the scroll view, so it stays put while the text scrolls.
// layoutFor does not count it, which is why the title needs line breaks to leave it room and no
// new layout is asked for.
void TKAlertCardView::setLargeIconView(std::shared_ptr<UIImageView> view)
{
    if (m_largeIconView == view)
        return;
    if (m_largeIconView)
        m_largeIconView->removeFromSuperview();
    m_largeIconView = std::move(view);
    if (!m_largeIconView)
        return;
    m_largeIconView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_largeIconView);
    NSLayoutConstraint::activateConstraints({
        NSLayoutConstraint::constraintWithItem(m_largeIconView.get(), NSLayoutAttribute::CenterX, NSLayoutRelation::Equal, this,
            NSLayoutAttribute::CenterX, 1, 0),
        NSLayoutConstraint::constraintWithItem(m_largeIconView.get(), NSLayoutAttribute::Top, NSLayoutRelation::Equal, this,
            NSLayoutAttribute::Top, 1, kLargeIconTop),
        NSLayoutConstraint::constraintWithItem(m_largeIconView.get(), NSLayoutAttribute::Width, NSLayoutRelation::Equal, nullptr,
            NSLayoutAttribute::NotAnAttribute, 1, kLargeIconSide),
        NSLayoutConstraint::constraintWithItem(m_largeIconView.get(), NSLayoutAttribute::Height, NSLayoutRelation::Equal, nullptr,
            NSLayoutAttribute::NotAnAttribute, 1, kLargeIconSide),
    });
}

// Size the view before handing it over: widthFor and layoutFor read its frame as the wanted size,
// and layoutSubviews later writes the fitted width back into it.
void TKAlertCardView::setBodyView(std::shared_ptr<UIView> view)
{
    if (m_bodyView == view)
        return;
    if (m_bodyView)
        m_bodyView->removeFromSuperview();
    m_bodyView = std::move(view);
    if (m_bodyView)
        m_scrollView->addSubview(m_bodyView);
    setNeedsLayout();
}

void TKAlertCardView::setBodyInset(const UIEdgeInsets& inset)
{
    if (setIfChanged(m_bodyInset, inset))
        setNeedsLayout();
}

// An equal list keeps the old views. Any change rebuilds all of them, so state set on a button
// from buttonForIndex, such as disabled, is lost.
void TKAlertCardView::setButtons(std::vector<Button> buttons)
{
    if (!setIfChanged(m_buttons, std::move(buttons)))
        return;
    for (const auto& view : m_buttonViews)
        view->removeFromSuperview();
    for (const auto& view : m_separators)
        view->removeFromSuperview();
    m_buttonViews.clear();
    m_separators.clear();
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        // Each button has the line above it, or for a row of two, the line to its left.
        auto separator = UIView::make();
        separator->setBackgroundColor(UIColor::colorWithWhite(182.0 / 255, 1));
        m_buttonContainerView->addSubview(separator);
        m_separators.push_back(separator);
        auto button = makeButton(m_buttons[i]);
        // The tag is the index plus one and buttonTapped takes the one off again, so both must
        // change together.
        button->setTag(static_cast<long>(i) + 1);
        button->addTarget(sharedFrom(this), &TKAlertCardView::buttonTapped, UIControlEventTouchUpInside);
        m_buttonContainerView->addSubview(button);
        m_buttonViews.push_back(button);
    }
    setNeedsLayout();
}

std::shared_ptr<UIButton> TKAlertCardView::buttonForIndex(long index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_buttonViews.size())
        return nullptr;
    return m_buttonViews[index];
}

void TKAlertCardView::buttonTapped(UIButton* button)
{
    if (button && m_buttonAction)
        m_buttonAction(button->tag() - 1);
}

// --- Layout ---

CGFloat TKAlertCardView::widthFor(CGFloat widest) const
{
    // Without a body of some width the card is 305 wide, whatever the limit.
    if (!m_bodyView || m_bodyView->frame().size.width <= 0)
        return kWidth;
    // The limit is applied last and so wins over the minimum. A body of 60 with side insets of 20
    // asks for 100 and gets 150; one of 400 without insets gets 320 under a limit of 320.
    return std::min(std::max(m_bodyView->frame().size.width + m_bodyInset.left + m_bodyInset.right, kMinimumSide), widest);
}

TKAlertCardView::Layout TKAlertCardView::layoutFor(CGFloat width, CGFloat maximumHeight) const
{
    Layout layout;
    // The sum leaves out the icon's own top of 18: with a top inset of 18 the title starts at 89,
    // which is 26 below the icon's bottom at 63.
    CGFloat y = m_bodyInset.top + (m_iconView ? kIconFrame.size.height + kIconTitleSpacing : 0);
    if (m_titleView && m_titleView->text() && !m_titleView->text()->empty()) {
        // Measured at the width it is laid out at, so that a narrow card does not cut it.
        layout.title = { kTitleMargin, y, width - 2 * kTitleMargin, 0 };
        layout.title->size.height = measureTitle(*m_titleView->text(), layout.title->size.width);
        y += layout.title->size.height + kTitleBodySpacing;
    }
    CGFloat bodyHeight = m_bodyView ? m_bodyView->frame().size.height : 0;
    layout.body = { m_bodyInset.left, y, width - m_bodyInset.left - m_bodyInset.right, bodyHeight };
    const CGFloat contentHeight = y + bodyHeight + m_bodyInset.bottom;

    const CGFloat p = onePixel();
    CGFloat buttonsHeight = 0;
    if (m_buttons.size() == 2) {
        // Flooring puts the dividing line on a whole point: at width 305 and scale 2 the left
        // button is 152 wide, the line starts at 152, and the right button runs from 152.5 to 305.
        CGFloat half = std::floor(width / 2);
        layout.separators = { { 0, 0, width, p }, { half, p, p, kButtonHeight } };
        layout.buttons = { { 0, p, half, kButtonHeight }, { half + p, p, width - half - p, kButtonHeight } };
        buttonsHeight = p + kButtonHeight;
    } else {
        // Both lists get an entry for each button, even one left out, because layoutSubviews
        // indexes them along with the button views. With lines of 0.5 and a maximum of 120, two
        // buttons reach 101 and a third would need 151.5, so it gets an empty frame.
        for (std::size_t i = 0; i < m_buttons.size(); ++i) {
            layout.separators.push_back({ 0, buttonsHeight, width, p });
            // A button that would make the card too tall is left out.
            if (p + buttonsHeight + kButtonHeight > maximumHeight) {
                layout.buttons.push_back(CGRectZero);
            } else {
                layout.buttons.push_back({ 0, buttonsHeight + p, width, kButtonHeight });
                buttonsHeight += kButtonHeight + p;
            }
        }
    }
    layout.buttonArea = { 0, contentHeight, width, buttonsHeight };

    layout.size = { width, contentHeight + buttonsHeight };
    layout.scrollHeight = contentHeight;
    layout.scrollContentHeight = contentHeight;
    layout.shiftedButtonArea = layout.buttonArea;
    // Content of 60 and a button row of 50.5 make 110.5, so 39.5 is spare: the body moves down
    // 19.75, the buttons start at 99.5 and the card is 150 high, even under a lower maximum.
    if (layout.size.height < kMinimumSide) {
        // A short card spreads its spare height around the body, with the buttons at the bottom.
        CGFloat extra = kMinimumSide - layout.size.height;
        layout.scrollHeight += extra;
        layout.scrollContentHeight += extra;
        layout.body.origin.y += extra / 2;
        layout.shiftedButtonArea.origin.y += extra;
        layout.size.height = kMinimumSide;
    } else if (layout.size.height > maximumHeight) {
        // A tall one scrolls its content above the buttons.
        CGFloat over = layout.size.height - maximumHeight;
        // Content of 500 and a row of 50.5 under a maximum of 400 are 150.5 over: the visible part
        // shrinks to 349.5, where the buttons now start, while the content height stays 500 to
        // scroll through.
        layout.shiftedButtonArea.origin.y -= over;
        layout.scrollHeight = contentHeight - over;
        layout.size.height = maximumHeight;
    }
    return layout;
}

CGSize TKAlertCardView::sizeThatFits(CGSize limits) const
{
    return layoutFor(widthFor(limits.width), limits.height).size;
}

void TKAlertCardView::layoutSubviews()
{
    const CGSize size = bounds().size;
    const Layout layout = layoutFor(size.width, size.height);
    if (m_iconView)
        m_iconView->setCenter({ size.width / 2, m_iconView->center().y });
    if (layout.title)
        m_titleView->setFrame(*layout.title);
    if (m_bodyView)
        m_bodyView->setFrame(layout.body);
    m_scrollView->setContentSize({ size.width, layout.scrollContentHeight });
    // Buttons jump to their places even while the card is animated.
    UIView::performWithoutAnimation([&] {
        for (std::size_t i = 0; i < m_buttonViews.size(); ++i) {
            m_separators[i]->setFrame(layout.separators[i]);
            m_buttonViews[i]->setFrame(layout.buttons[i]);
        }
        // Puts the container right under the content without animation. The frame set after the
        // block can join a running animation, so the buttons slide from here to the bottom;
        // merging the two calls would lose that slide.
        m_buttonContainerView->setFrame(layout.buttonArea);
    });
    m_buttonContainerView->setFrame(layout.shiftedButtonArea);
    m_buttonContainerView->setHidden(layout.buttonArea.size.height == 0);
    m_scrollView->setFrame({ 0, 0, size.width, layout.scrollHeight });
}
