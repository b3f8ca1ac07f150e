/*
 * Describes one screen's entry in a navigation bar as plain state with getters and setters. The
 * getters for stored objects return const references, so outside code replaces a title, view or
 * list through a setter, and the setters are what call the change handler. Views and bar items are
 * held by shared pointers, so the item keeps them alive while it refers to them.
 */
#pragma once

#include "runtime/NSObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Forward declarations are enough here, as the header only passes and stores shared pointers to
// these types.
class UIBarButtonItem;
class UIView;

// What a navigation bar shows for one controller: title or title view, bar items on both
// sides, and the back item that the next controller's bar shows to come back here.
class UINavigationItem : public NSObject {
public:
    static std::shared_ptr<UINavigationItem> make(std::optional<std::string> title = std::nullopt);

    // No value means that no title was set, which is distinct from an empty string.
    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title);
    const std::shared_ptr<UIView>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<UIView> view);

    const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return m_leftItems; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    // The first item of the left list, or null when the list is empty.
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const;
    // Replaces the whole left list, not just its first entry.
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const { return m_rightItems; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    const std::shared_ptr<UIBarButtonItem>& backBarButtonItem() const { return m_backItem; }
    void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item);

    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides, bool animated = false);
    bool leftItemsSupplementBackButton() const { return m_leftItemsSupplementBackButton; }
    void setLeftItemsSupplementBackButton(bool supplements);

    // The bar showing the item hears of every change.
    void setChangeHandler(std::function<void()> handler);

private:
    // Runs the handler if there is one; the setters call it after storing the new value.
    void itemDidChange();
    // Gives the current m_changeHandler to the non-null items of the list.
    void watch(const std::vector<std::shared_ptr<UIBarButtonItem>>& items);

    std::optional<std::string> m_title;
    std::shared_ptr<UIView> m_titleView;
    std::vector<std::shared_ptr<UIBarButtonItem>> m_leftItems;
    std::vector<std::shared_ptr<UIBarButtonItem>> m_rightItems;
    std::shared_ptr<UIBarButtonItem> m_backItem;
    bool m_hidesBackButton { false };
    bool m_leftItemsSupplementBackButton { false };
    // Empty until setChangeHandler is called; the bar items receive it as well.
    std::function<void()> m_changeHandler;
};
