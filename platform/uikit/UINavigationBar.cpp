/*
 * Shows the top item of a stack of navigation items. Changes to the stack, to an item or to the
 * tint lead to rebuildContent, which makes the item views anew and sizes them; layoutSubviews then
 * only positions them. The background and shadow take a separate path through updateBackground.
 * Pushes and pops ask the delegate first and tell it afterwards, while setItems replaces the stack
 * without asking.
 */
#include "UINavigationBar.h"

#include "dispatch/MainThread.h"
#include "SetIfChanged.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"

#include <algorithm>

namespace {

constexpr CGFloat kTitleFontSize = 17;
constexpr CGFloat kItemFontSize = 17;
constexpr CGFloat kFingertip = 44;

// A button the bar makes takes touches on at least a fingertip's square, the bar's height.
CGSize fingertipSize(CGSize size)
{
    // A size of 60 by 20 becomes 60 by 44, and 30 by 20 becomes 44 by 44.
    return { std::max(size.width, kFingertip), std::max(size.height, kFingertip) };
}

} // namespace

// Subviews are added from back to front, with the background first so that it lies under the rest.
// The back button gets its action later, in rebuildContent, because no shared pointer to the bar
// exists while it is being constructed.
UINavigationBar::UINavigationBar(const CGRect& frame)
    : UIView(frame)
    , m_backgroundView(UIImageView::make())
    , m_shadowView(UIImageView::make())
    , m_backButton(UIButton::buttonWithType(UIButtonType::Custom))
    , m_titleLabel(UILabel::make())
{
    m_backgroundView->setContentMode(UIViewContentMode::ScaleToFill);
    m_shadowView->setContentMode(UIViewContentMode::ScaleToFill);
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_backButton->setHidden(true);
    addSubview(m_backgroundView);
    addSubview(m_shadowView);
    addSubview(m_backButton);
    addSubview(m_titleLabel);
    updateBackground();
}

UINavigationItem* UINavigationBar::topItem() const
{
    return m_items.empty() ? nullptr : m_items.back().get();
}

UINavigationItem* UINavigationBar::backItem() const
{
    return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2].get();
}

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool)
{
    assertMainThread();
    // Nulls are removed here and refused by the push, so the other methods use the items without
    // checking them.
    std::erase(items, nullptr);
    m_items = std::move(items);
    itemsDidChange();
}

void UINavigationBar::pushNavigationItem(const std::shared_ptr<UINavigationItem>& item, bool)
{
    assertMainThread();
    // An item already in the stack is not pushed a second time.
    if (!item || std::find(m_items.begin(), m_items.end(), item) != m_items.end())
        return;
    // Locked once and held, so the delegate that approved the push is still there to hear that it
    // happened.
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->navigationBarShouldPushItem(*this, *item))
        return;
    m_items.push_back(item);
    itemsDidChange();
    if (delegate)
        delegate->navigationBarDidPushItem(*this, *item);
}

std::shared_ptr<UINavigationItem> UINavigationBar::popNavigationItemAnimated(bool)
{
    assertMainThread();
    if (m_items.empty())
        return nullptr;
    // Holds the bar for the whole call, since a delegate may release its last other owner while
    // members are still to be used.
    auto keep = weak_from_this().lock();
    // A copy of the pointer, so the item outlives its removal from the stack and can be passed to
    // the delegate and returned.
    auto item = m_items.back();
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->navigationBarShouldPopItem(*this, *item))
        return nullptr;
    // The delegate may have popped the item itself meanwhile.
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end())
        return nullptr;
    m_items.erase(it);
    itemsDidChange();
    if (delegate)
        delegate->navigationBarDidPopItem(*this, *item);
    return item;
}

void UINavigationBar::backButtonTapped()
{
    popNavigationItemAnimated(true);
}

void UINavigationBar::itemsDidChange()
{
    // The items are owned by the bar, so a strong reference in their handlers would form a cycle.
    // If no shared_ptr owns the bar, the pointer is empty and the handlers do nothing.
    std::weak_ptr<UINavigationBar> weakSelf = std::static_pointer_cast<UINavigationBar>(weak_from_this().lock());
    for (const auto& item : m_items)
        item->setChangeHandler([weakSelf] {
            if (auto self = weakSelf.lock())
                self->rebuildContent();
        });
    rebuildContent();
}

void UINavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    updateBackground();
    if (superview())
        superview()->setNeedsLayout();
}

void UINavigationBar::setBarTintColor(std::shared_ptr<UIColor> color)
{
    if (setIfChanged(m_barTintColor, std::move(color)))
        updateBackground();
}

void UINavigationBar::setTitleTextAttributes(NSAttributes attributes)
{
    if (setIfChanged(m_titleTextAttributes, std::move(attributes)))
        rebuildContent();
}

void UINavigationBar::setBackgroundImage(std::shared_ptr<UIImage> image, UIBarMetrics metrics)
{
    m_backgroundImages[metrics] = std::move(image);
    updateBackground();
}

std::shared_ptr<UIImage> UINavigationBar::backgroundImageForBarMetrics(UIBarMetrics metrics) const
{
    auto it = m_backgroundImages.find(metrics);
    return it == m_backgroundImages.end() ? nullptr : it->second;
}

void UINavigationBar::setShadowImage(std::shared_ptr<UIImage> image)
{
    if (setIfChanged(m_shadowImage, std::move(image)))
        updateBackground();
}

void UINavigationBar::setBackIndicatorImage(std::shared_ptr<UIImage> image)
{
    if (setIfChanged(m_backIndicatorImage, std::move(image)))
        rebuildContent();
}

void UINavigationBar::setBackIndicatorTransitionMaskImage(std::shared_ptr<UIImage> image)
{
    m_backIndicatorTransitionMaskImage = std::move(image);
}

void UINavigationBar::updateBackground()
{
    // Only the image for the default metrics is shown; those for other metrics are just stored. An
    // image wins over the bar tint, and the tint over the light grey.
    auto image = backgroundImageForBarMetrics(UIBarMetrics::Default);
    m_backgroundView->setImage(image);
    if (image)
        m_backgroundView->setBackgroundColor(nullptr);
    else if (m_barTintColor)
        m_backgroundView->setBackgroundColor(m_translucent ? m_barTintColor->colorWithAlphaComponent(0.85) : m_barTintColor);
    else
        m_backgroundView->setBackgroundColor(UIColor::colorWithWhite(0.97, m_translucent ? 0.8 : 1));
    m_shadowView->setImage(m_shadowImage);
    // A custom shadow image replaces the thin dark line.
    m_shadowView->setBackgroundColor(m_shadowImage ? nullptr : UIColor::colorWithWhite(0, 0.3));
}

void UINavigationBar::tintColorDidChange()
{
    rebuildContent();
}

// The title comes from the item below the top one: its back button item if it has one, even when
// that has no title, then its own title, then a fixed word. There is no value when nothing lies
// below.
std::optional<std::string> UINavigationBar::backTitle() const
{
    UINavigationItem* back = backItem();
    if (!back)
        return std::nullopt;
    if (const auto& backButtonItem = back->backBarButtonItem())
        return backButtonItem->title();
    if (back->title())
        return back->title();
    return "Back";
}

bool UINavigationBar::showsBackButton() const
{
    UINavigationItem* top = topItem();
    // Left items take the back button's place unless the top item says that they supplement it.
    return top && backItem() && !top->hidesBackButton() && (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
}

std::shared_ptr<UIView> UINavigationBar::makeItemView(const std::shared_ptr<UIBarButtonItem>& item)
{
    // A custom view is used as it is: it gets no action here and keeps its own size, even below a
    // fingertip's.
    if (item->customView())
        return item->customView();
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    // The item's own tint comes before the bar's. Colours in the title attributes override both,
    // separately for the normal and disabled states.
    auto tint = item->tintColor() ? item->tintColor() : tintColor();
    button->setTitle(item->title(), UIControlStateNormal);
    button->setImage(item->image(), UIControlStateNormal);
    NSAttributes attributes = item->titleTextAttributesForState(UIControlStateNormal);
    button->titleLabel()->setFont(attributes.font ? attributes.font : UIFont::systemFontOfSize(kItemFontSize));
    button->setTitleColor(attributes.foregroundColor ? attributes.foregroundColor : tint, UIControlStateNormal);
    NSAttributes disabled = item->titleTextAttributesForState(UIControlStateDisabled);
    button->setTitleColor(disabled.foregroundColor ? disabled.foregroundColor : tint->colorWithAlphaComponent(0.35), UIControlStateDisabled);
    button->setEnabled(item->isEnabled());
    button->addTarget(item, &UIBarButtonItem::sendAction, UIControlEventTouchUpInside);
    CGSize size = button->sizeThatFits(CGSizeZero);
    // A width above 0 replaces the fitted one but still passes through the minimum, so 20 ends up
    // as 44.
    if (item->width() > 0)
        size.width = item->width();
    button->setFrame({ CGPointZero, fingertipSize(size) });
    return button;
}

std::shared_ptr<UIView> UINavigationBar::viewForItem(const UIBarButtonItem* item) const
{
    for (const auto& [barItem, view] : m_leftViews)
        if (barItem.get() == item)
            return view;
    for (const auto& [barItem, view] : m_rightViews)
        if (barItem.get() == item)
            return view;
    return nullptr;
}

// Takes down the old content before the new views go in, since a custom view can be in both. It
// also has to run after a tint change, because the buttons receive their colours when they are
// made.
void UINavigationBar::rebuildContent()
{
    for (auto& [item, view] : m_leftViews)
        if (view->superview() == this)
            view->removeFromSuperview();
    for (auto& [item, view] : m_rightViews)
        if (view->superview() == this)
            view->removeFromSuperview();
    m_leftViews.clear();
    m_rightViews.clear();
    if (m_titleView && m_titleView->superview() == this)
        m_titleView->removeFromSuperview();
    m_titleView.reset();

    UINavigationItem* top = topItem();
    if (top) {
        for (const auto& item : top->leftBarButtonItems())
            m_leftViews.emplace_back(item, makeItemView(item));
        for (const auto& item : top->rightBarButtonItems())
            m_rightViews.emplace_back(item, makeItemView(item));
        for (auto& [item, view] : m_leftViews)
            addSubview(view);
        for (auto& [item, view] : m_rightViews)
            addSubview(view);
        m_titleView = top->titleView();
        if (m_titleView)
            addSubview(m_titleView);
    }

    m_titleLabel->setFont(m_titleTextAttributes.font ? m_titleTextAttributes.font : UIFont::systemFontOfSize(kTitleFontSize, UIFontWeightSemibold));
    m_titleLabel->setTextColor(m_titleTextAttributes.foregroundColor ? m_titleTextAttributes.foregroundColor : UIColor::blackColor());
    // A title view takes the place of the label, which is emptied and hidden.
    m_titleLabel->setText(top && !m_titleView ? top->title() : std::nullopt);
    m_titleLabel->setHidden(!top || m_titleView);

    bool back = showsBackButton();
    m_backButton->setHidden(!back);
    m_backButton->setAlpha(1);
    if (back) {
        auto self = std::static_pointer_cast<UINavigationBar>(weak_from_this().lock());
        // The button lives through every rebuild, so the action is added only when it has none;
        // otherwise one tap would pop several items.
        if (self && m_backButton->allTargets().empty())
            m_backButton->addTarget(self, &UINavigationBar::backButtonTapped, UIControlEventTouchUpInside);
        m_backButton->setTitle(backTitle(), UIControlStateNormal);
        // The indicator is drawn in the bar's tint, whatever colours its image has.
        m_backButton->setImage(m_backIndicatorImage ? m_backIndicatorImage->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate) : nullptr,
            UIControlStateNormal);
        m_backButton->setTitleColor(tintColor(), UIControlStateNormal);
        m_backButton->titleLabel()->setFont(UIFont::systemFontOfSize(kItemFontSize));
        // Only the size matters here; the position is set by the layout requested below.
        m_backButton->setFrame({ CGPointZero, fingertipSize(m_backButton->sizeThatFits(CGSizeZero)) });
    }
    setNeedsLayout();
}

CGSize UINavigationBar::sizeThatFits(CGSize size) const
{
    // The height is fixed whatever is offered, and an offered width of 0 or less keeps the current
    // one.
    return { size.width > 0 ? size.width : bounds().size.width, kHeight };
}

void UINavigationBar::layoutSubviews()
{
    CGFloat width = bounds().size.width;
    CGFloat height = bounds().size.height;
    // The background reaches up to the top of the superview. For a bar at y = 44 and 44 high it
    // starts at -44 and is 88 high; for a bar at or above 0 it adds nothing.
    CGFloat above = std::max<CGFloat>(0, frame().origin.y);
    m_backgroundView->setFrame(CGRectMake(0, -above, width, height + above));
    // One device pixel, just under the bar: a third of a point at scale 3.
    m_shadowView->setFrame(CGRectMake(0, height, width, 1 / UIScreen::mainScreen().scale()));

    auto centreY = [height](CGSize size) { return (height - size.height) / 2; };
    // From here on, left is the first free position, starting closer to the edge when the back
    // button is shown.
    CGFloat left = kItemSpacing;
    if (!m_backButton->isHidden()) {
        CGSize size = m_backButton->frame().size;
        m_backButton->setFrame({ { left, centreY(size) }, size });
        left += size.width + kItemSpacing;
    } else {
        left = kEdgeMargin;
    }
    for (auto& [item, view] : m_leftViews) {
        CGSize size = view->frame().size;
        view->setFrame({ { left, centreY(size) }, size });
        left += size.width + kItemSpacing;
    }
    // Right items are placed from the edge inwards, so the first in the list is the outermost.
    // Afterwards right is the end of the space left for the title.
    CGFloat right = width - kEdgeMargin;
    for (auto& [item, view] : m_rightViews) {
        CGSize size = view->frame().size;
        right -= size.width;
        view->setFrame({ { right, centreY(size) }, size });
        right -= kItemSpacing;
    }
    auto placeTitle = [&](UIView& view, CGSize size) {
        CGFloat available = std::max<CGFloat>(0, right - left);
        size.width = std::min(size.width, available);
        // Centred in the whole bar, then pushed aside only as far as the items demand. With a
        // width of 375, left 100, right 359 and a title of 200, the centre gives 87.5, which is
        // raised to 100. The inner max keeps the upper limit from falling below the lower one,
        // which std::clamp does not allow.
        CGFloat x = std::clamp((width - size.width) / 2, left, std::max(left, right - size.width));
        view.setFrame({ { x, centreY(size) }, size });
    };
    // A title view keeps its own height and can only be narrowed. The label is measured afresh; it
    // shows one line, so the zero size passed in does not limit it.
    if (m_titleView)
        placeTitle(*m_titleView, m_titleView->frame().size);
    else
        placeTitle(*m_titleLabel, m_titleLabel->sizeThatFits(CGSizeZero));
}
