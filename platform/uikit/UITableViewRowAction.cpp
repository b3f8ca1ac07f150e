/*
 * Keeps the style, title and handler of one swipe button, and works out its background colour from
 * the style on each request until a colour has been set.
 */
#include "UITableViewRowAction.h"

#include "graphics/UIColor.h"

std::shared_ptr<UITableViewRowAction> UITableViewRowAction::rowActionWithStyle(UITableViewRowActionStyle style, std::string title, Handler handler)
{
    return std::make_shared<UITableViewRowAction>(style, std::move(title), std::move(handler));
}

UITableViewRowAction::UITableViewRowAction(UITableViewRowActionStyle style, std::string title, Handler handler)
    : m_style(style)
    , m_title(std::move(title))
    , m_handler(std::move(handler))
{
}

std::shared_ptr<UIColor> UITableViewRowAction::backgroundColor() const
{
    if (m_backgroundColor)
        return m_backgroundColor;
    // Default and Destructive share the value 0, so the test for Normal sends both to red.
    return m_style == UITableViewRowActionStyle::Normal ? UIColor::colorWithRed(0.78, 0.78, 0.8, 1) : UIColor::colorWithRed(1, 0.23, 0.19, 1);
}
