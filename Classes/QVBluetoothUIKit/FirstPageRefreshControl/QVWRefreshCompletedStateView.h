#pragma once

#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshStateView.h"

#include <memory>
#include <optional>
#include <string>

// The completed state: the success animation, played once, and the owner's message.
class QVWRefreshCompletedStateView : public QVWRefreshStateView {
public:
    static std::shared_ptr<QVWRefreshCompletedStateView> make(const CGRect& frame = CGRectZero)
    {
        return std::make_shared<QVWRefreshCompletedStateView>(frame);
    }
    explicit QVWRefreshCompletedStateView(const CGRect& frame);

    void setCompletedMessage(std::optional<std::string> message);
};
