#pragma once

#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshFailureType.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshStateView.h"

#include <memory>
#include <string>

// The failed state: the failure animation, played once, and why the sync failed.
class QVWRefreshFailedStateView : public QVWRefreshStateView {
public:
    static std::shared_ptr<QVWRefreshFailedStateView> make(const CGRect& frame = CGRectZero)
    {
        return std::make_shared<QVWRefreshFailedStateView>(frame);
    }
    explicit QVWRefreshFailedStateView(const CGRect& frame);

    QVWRefreshFailureType failType() const { return m_failType; }
    // Plays the animation again; the text changes only with the type.
    void setFailType(QVWRefreshFailureType type);
    static std::string failedMessageForFailureType(QVWRefreshFailureType type);

private:
    QVWRefreshFailureType m_failType { QVWRefreshFailureType::BandConnectionFailed };
};
