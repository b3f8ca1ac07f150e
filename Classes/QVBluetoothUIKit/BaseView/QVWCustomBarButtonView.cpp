/*
 * Lays out the buttons of several items side by side and passes each tap to the action of the item
 * that owns the button. The factories build the items, wrap them in a view through initWithItems,
 * size that view and put it into a bar item. The view then remembers the bar item, so that
 * tappedButton can hand it to the action. Widths are read from the items at every measurement and
 * layout.
 */
#include "QVBluetoothUIKit/BaseView/QVWCustomBarButtonView.h"

#include "graphics/UIImage.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIButton.h"

QVWCustomBarButtonView::QVWCustomBarButtonView(std::vector<std::shared_ptr<QVWCustomBarButtonViewItem>> items)
    : m_items(std::move(items))
{
}

std::shared_ptr<QVWCustomBarButtonView> QVWCustomBarButtonView::initWithItems(std::vector<std::shared_ptr<QVWCustomBarButtonViewItem>> items)
{
    if (items.empty())
        return nullptr;
    // The buttons are attached here and not in the constructor, because addTarget needs the shared
    // pointer that owns the view. A view made with the constructor alone shows no buttons and
    // receives no taps.
    auto view = std::make_shared<QVWCustomBarButtonView>(std::move(items));
    for (const auto& item : view->m_items) {
        view->addSubview(item->button());
        item->button()->addTarget(view, &QVWCustomBarButtonView::tappedButton, UIControlEventTouchUpInside);
    }
    return view;
}

std::shared_ptr<UIBarButtonItem> QVWCustomBarButtonView::barButtonItemWithItems(const std::vector<std::shared_ptr<QVWCustomBarButtonViewItem>>& items)
{
    auto view = initWithItems(items);
    if (!view)
        return nullptr;
    // The frame is set before the view is handed over, so the bar item gets a view that already
    // has its full size.
    view->setFrame({ CGPointZero, view->sizeThatFits(CGSizeZero) });
    auto barItem = UIBarButtonItem::initWithCustomView(view);
    // The link back is weak: the bar item holds the view, and a strong one would keep both alive
    // for good.
    view->setParentBarButtonItem(barItem);
    return barItem;
}

std::shared_ptr<UIBarButtonItem> QVWCustomBarButtonView::barButtonItemWithImage(std::shared_ptr<UIImage> image, std::optional<TargetAction> action)
{
    return barButtonItemWithItems({ QVWCustomBarButtonViewItem::initWithImage(std::move(image), std::move(action)) });
}

std::shared_ptr<UIBarButtonItem> QVWCustomBarButtonView::barButtonItemWithTitle(const std::optional<std::string>& title,
    std::optional<TargetAction> action, unsigned style)
{
    return barButtonItemWithItems({ QVWCustomBarButtonViewItem::initWithTitle(title, std::move(action), style) });
}

std::shared_ptr<UIBarButtonItem> QVWCustomBarButtonView::barButtonItemWithImage(std::shared_ptr<UIImage> image,
    const std::optional<std::string>& imageUrl, const std::optional<std::string>& title, std::optional<TargetAction> action)
{
    return barButtonItemWithItems({ QVWCustomBarButtonViewItem::initWithImage(std::move(image), imageUrl, title, std::move(action)) });
}

void QVWCustomBarButtonView::updateButtonImageWithImage(const std::shared_ptr<UIImage>& image, long index)
{
    // The negative check comes before the cast, which would turn -1 into a huge unsigned index.
    if (!image || index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return;
    const auto& item = m_items[static_cast<std::size_t>(index)];
    // Only the button's picture changes; the item's own image() still returns the earlier one.
    if (item->itemType() == 0)
        item->button()->setImage(image, UIControlStateNormal);
}

void QVWCustomBarButtonView::tappedButton(UIButton* button)
{
    for (const auto& item : m_items) {
        if (item->button().get() != button)
            continue;
        if (const auto& action = item->action()) {
            // The bar item is missing when the view was made by initWithItems alone or when the
            // bar item has since been destroyed; the action then gets the button.
            if (auto parent = parentBarButtonItem())
                action->invoke(*parent);
            else
                action->invoke(*button);
        }
        return;
    }
}

CGSize QVWCustomBarButtonView::sizeThatFits(CGSize) const
{
    CGFloat width = 0;
    for (const auto& item : m_items)
        width += item->size().width;
    // Without this check an empty row would compute 0 - 1 in an unsigned type and come out
    // enormously wide. Items 20, 20 and 35 wide give 75 + 2 * 20 = 115.
    if (!m_items.empty())
        width += kSpacing * static_cast<CGFloat>(m_items.size() - 1);
    return CGSizeMake(width, QVWCustomBarButtonViewItem::kHeight);
}

CGSize QVWCustomBarButtonView::intrinsicContentSize() const
{
    return sizeThatFits(CGSizeZero);
}

void QVWCustomBarButtonView::layoutSubviews()
{
    UIView::layoutSubviews();
    CGFloat x = 0;
    for (const auto& item : m_items) {
        // The same three items start at x 0, 40 and 80. An item's own height is ignored, so a text
        // button also fills the full 40.
        item->button()->setFrame(CGRectMake(x, 0, item->size().width, QVWCustomBarButtonViewItem::kHeight));
        x += item->size().width + kSpacing;
    }
}
