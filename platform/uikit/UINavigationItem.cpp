/*
 * Holds the content of one navigation item and reports changes to it through a single stored
 * handler. The setters for the title, title view and flags report only when setIfChanged returns
 * true, while the bar item setters report on each call. The handler is also passed down to the
 * left, right and back items held here, both when it is set and when items are replaced. The
 * single-item setters are short forms of the list setters, so the lists stay the one place where
 * side items live.
 */
#include "UINavigationItem.h"

#include "SetIfChanged.h"
#include "UIBarButtonItem.h"

std::shared_ptr<UINavigationItem> UINavigationItem::make(std::optional<std::string> title)
{
    auto item = std::make_shared<UINavigationItem>();
    // Written straight to the field: a new item has no handler yet, so there is nobody to tell.
    item->m_title = std::move(title);
    return item;
}

void UINavigationItem::itemDidChange()
{
    // Calling an empty std::function throws, so an item without a handler changes silently.
    if (m_changeHandler)
        m_changeHandler();
}

void UINavigationItem::watch(const std::vector<std::shared_ptr<UIBarButtonItem>>& items)
{
    // Passes on the present handler even if it is empty, which is how clearing it here clears it
    // on the items too.
    for (const auto& item : items)
        if (item)
            item->setChangeHandler(m_changeHandler);
}

void UINavigationItem::setChangeHandler(std::function<void()> handler)
{
    // Must come first, since watch() and the back item below read m_changeHandler and would
    // otherwise receive the old one.
    m_changeHandler = std::move(handler);
    watch(m_leftItems);
    watch(m_rightItems);
    if (m_backItem)
        m_backItem->setChangeHandler(m_changeHandler);
}

void UINavigationItem::setTitle(std::optional<std::string> title)
{
    if (setIfChanged(m_title, std::move(title)))
        itemDidChange();
}

void UINavigationItem::setTitleView(std::shared_ptr<UIView> view)
{
    if (setIfChanged(m_titleView, std::move(view)))
        itemDidChange();
}

void UINavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool)
{
    m_leftItems = std::move(items);
    // Drops null entries, so { nullptr, a } is kept as { a } and front() can't yield a null from a
    // non-empty list.
    std::erase(m_leftItems, nullptr);
    // The new items get the handler before the change is reported, so a listener already finds
    // them connected.
    watch(m_leftItems);
    itemDidChange();
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::leftBarButtonItem() const
{
    return m_leftItems.empty() ? nullptr : m_leftItems.front();
}

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated)
{
    // A null item means an empty list and so clears this side.
    setLeftBarButtonItems(item ? std::vector { std::move(item) } : std::vector<std::shared_ptr<UIBarButtonItem>> {}, animated);
}

void UINavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool)
{
    m_rightItems = std::move(items);
    std::erase(m_rightItems, nullptr);
    watch(m_rightItems);
    itemDidChange();
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::rightBarButtonItem() const
{
    return m_rightItems.empty() ? nullptr : m_rightItems.front();
}

void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated)
{
    setRightBarButtonItems(item ? std::vector { std::move(item) } : std::vector<std::shared_ptr<UIBarButtonItem>> {}, animated);
}

void UINavigationItem::setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    // Null is allowed and removes the back item; the change is still reported.
    m_backItem = std::move(item);
    if (m_backItem)
        m_backItem->setChangeHandler(m_changeHandler);
    itemDidChange();
}

void UINavigationItem::setHidesBackButton(bool hides, bool)
{
    if (setIfChanged(m_hidesBackButton, hides))
        itemDidChange();
}

void UINavigationItem::setLeftItemsSupplementBackButton(bool supplements)
{
    if (setIfChanged(m_leftItemsSupplementBackButton, supplements))
        itemDidChange();
}
