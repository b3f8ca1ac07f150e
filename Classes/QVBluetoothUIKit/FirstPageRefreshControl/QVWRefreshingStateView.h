/*
 * Adds a replaceable message and animation control to the shared icon-and-text view.
 */
#pragma once

#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshStateView.h"

#include <memory>
#include <optional>
#include <string>

// The refreshing state: the endless sync animation and a message.
class QVWRefreshingStateView : public QVWRefreshStateView {
public:
    static std::shared_ptr<QVWRefreshingStateView> make(const CGRect& frame = CGRectZero)
    {
        return std::make_shared<QVWRefreshingStateView>(frame);
    }
    // Public because std::make_shared, called in make(), constructs the object from outside the
    // class.
    explicit QVWRefreshingStateView(const CGRect& frame);

    const std::shared_ptr<UIImageView>& animationView() const { return iconView(); }
    const std::optional<std::string>& message() const { return m_message; }
    void setMessage(std::optional<std::string> message);
    void startAnimating();
    void stopAnimating();

private:
    // Kept so that setMessage can compare a new message with the current one; nullopt until the
    // constructor sets the hint.
    std::optional<std::string> m_message;
};
