#pragma once

#include "runtime/NSObject.h"

#include <functional>
#include <memory>
#include <string>

// The type picks a button's default title colour only.
enum class TKAlertViewActionType : int { Default = 0, Cancel = 1, Destructive = 2 };

// Runs with the button's index once the alert is gone.
using TKAlertViewActionHandler = std::function<void(long index)>;

// One button of an alert.
class TKAlertViewAction : public NSObject {
public:
    static std::shared_ptr<TKAlertViewAction> actionWithTitle(std::string title, TKAlertViewActionType type, TKAlertViewActionHandler handler);
    TKAlertViewAction(std::string title, TKAlertViewActionType type, TKAlertViewActionHandler handler);

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    TKAlertViewActionType type() const { return m_type; }
    void setType(TKAlertViewActionType type) { m_type = type; }
    const TKAlertViewActionHandler& handler() const { return m_handler; }
    void setHandler(TKAlertViewActionHandler handler) { m_handler = std::move(handler); }
    // Kept for the caller; the alert does not consult it.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

private:
    std::string m_title;
    TKAlertViewActionType m_type;
    TKAlertViewActionHandler m_handler;
    bool m_enabled { true };
};
