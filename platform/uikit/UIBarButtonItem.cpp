/*
 * Builds bar items and reports changes of look to the bar through itemDidChange, inherited from
 * UIBarItem. Setters notify when the value really differs; a tap takes a separate path through
 * sendAction to the stored action.
 */
#include "UIBarButtonItem.h"

#include "SetIfChanged.h"
#include "UIView.h"

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::initWithTitle(std::optional<std::string> title, UIBarButtonItemStyle style)
{
    auto item = std::make_shared<UIBarButtonItem>();
    item->setTitle(std::move(title));
    // Written directly, since a new item has no change handler to tell yet.
    item->m_style = style;
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::initWithCustomView(std::shared_ptr<UIView> view)
{
    auto item = std::make_shared<UIBarButtonItem>();
    item->m_customView = std::move(view);
    return item;
}

void UIBarButtonItem::setStyle(UIBarButtonItemStyle style)
{
    if (setIfChanged(m_style, style))
        itemDidChange();
}

void UIBarButtonItem::setCustomView(std::shared_ptr<UIView> view)
{
    if (setIfChanged(m_customView, std::move(view)))
        itemDidChange();
}

void UIBarButtonItem::setTintColor(std::shared_ptr<UIColor> color)
{
    if (setIfChanged(m_tintColor, std::move(color)))
        itemDidChange();
}

void UIBarButtonItem::setWidth(CGFloat width)
{
    if (setIfChanged(m_width, width))
        itemDidChange();
}

void UIBarButtonItem::sendAction()
{
    if (!isEnabled() || !m_action)
        return;
    // Holds the item for the length of the call, as the action may drop the bar's last reference
    // to it.
    auto keep = weak_from_this().lock();
    m_action->invoke(*this);
}
