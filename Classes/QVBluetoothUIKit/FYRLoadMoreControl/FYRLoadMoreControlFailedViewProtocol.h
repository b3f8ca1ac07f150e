/*
 * Gives failed-state views a shared place to keep the delegate that receives their retry requests.
 */
#pragma once

#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlFailedViewDelegate.h"

#include <memory>

// A failed-state view that can ask for another try.
class FYRLoadMoreControlFailedViewProtocol {
public:
    virtual ~FYRLoadMoreControlFailedViewProtocol() = default;
    std::shared_ptr<FYRLoadMoreControlFailedViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<FYRLoadMoreControlFailedViewDelegate>& delegate) { m_delegate = delegate; }

private:
    // Weak, because the delegate may own this view; delegate() returns null once it is gone.
    std::weak_ptr<FYRLoadMoreControlFailedViewDelegate> m_delegate;
};
