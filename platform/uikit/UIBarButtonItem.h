#pragma once

#include "TargetAction.h"
#include "UIBarItem.h"

#include <memory>
#include <optional>
#include <string>

class UIColor;
class UIView;

enum class UIBarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

// A button on a navigation bar or toolbar: a title or an image that sends its action when
// tapped, or a custom view that handles its own touches.
class UIBarButtonItem : public UIBarItem {
public:
    UIBarButtonItem() = default;

    template<typename T, typename Action>
    static std::shared_ptr<UIBarButtonItem> initWithTitle(std::optional<std::string> title, UIBarButtonItemStyle style,
        const std::shared_ptr<T>& target, Action action)
    {
        auto item = std::make_shared<UIBarButtonItem>();
        item->setTitle(std::move(title));
        item->m_style = style;
        if (target)
            item->m_action = TargetAction::make(target, action);
        return item;
    }
    // Without a target: a plain titled item (a back item with its own title).
    static std::shared_ptr<UIBarButtonItem> initWithTitle(std::optional<std::string> title, UIBarButtonItemStyle style);
    template<typename T, typename Action>
    static std::shared_ptr<UIBarButtonItem> initWithImage(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style,
        const std::shared_ptr<T>& target, Action action)
    {
        auto item = std::make_shared<UIBarButtonItem>();
        item->setImage(std::move(image));
        item->m_style = style;
        if (target)
            item->m_action = TargetAction::make(target, action);
        return item;
    }
    static std::shared_ptr<UIBarButtonItem> initWithCustomView(std::shared_ptr<UIView> view);

    UIBarButtonItemStyle style() const { return m_style; }
    void setStyle(UIBarButtonItemStyle style);
    const std::shared_ptr<UIView>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<UIView> view);
    const std::shared_ptr<UIColor>& tintColor() const { return m_tintColor; }
    void setTintColor(std::shared_ptr<UIColor> color);
    CGFloat width() const { return m_width; }
    void setWidth(CGFloat width);
    template<typename T, typename Action>
    void setTarget(const std::shared_ptr<T>& target, Action action) { m_action = TargetAction::make(target, action); }
    std::shared_ptr<NSObject> target() const { return m_action ? m_action->target() : nullptr; }

    // What a tap on the item's button does; nothing while disabled.
    void sendAction();

private:
    UIBarButtonItemStyle m_style { UIBarButtonItemStyle::Plain };
    std::shared_ptr<UIView> m_customView;
    std::shared_ptr<UIColor> m_tintColor;
    CGFloat m_width { 0 };
    std::optional<TargetAction> m_action;
};
