#pragma once

#include "NSIndexPath.h"
#include "runtime/NSObject.h"

#include <functional>
#include <memory>
#include <string>

class UIColor;

enum class UITableViewRowActionStyle { Default = 0, Destructive = 0, Normal = 1 };

// One button a row shows when swiped left; its handler gets the row.
class UITableViewRowAction : public NSObject {
public:
    using Handler = std::function<void(UITableViewRowAction&, const NSIndexPath&)>;

    static std::shared_ptr<UITableViewRowAction> rowActionWithStyle(UITableViewRowActionStyle style, std::string title, Handler handler);
    UITableViewRowAction(UITableViewRowActionStyle style, std::string title, Handler handler);

    UITableViewRowActionStyle style() const { return m_style; }
    const std::string& title() const { return m_title; }
    // Red for the default style, grey for the normal one, unless set.
    std::shared_ptr<UIColor> backgroundColor() const;
    void setBackgroundColor(std::shared_ptr<UIColor> color) { m_backgroundColor = std::move(color); }
    const Handler& handler() const { return m_handler; }

private:
    UITableViewRowActionStyle m_style;
    std::string m_title;
    Handler m_handler;
    std::shared_ptr<UIColor> m_backgroundColor;
};
