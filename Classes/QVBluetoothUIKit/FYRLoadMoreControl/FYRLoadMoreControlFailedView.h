#pragma once

#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlFailedViewProtocol.h"
#include "uikit/UIView.h"

#include <memory>

class UIButton;

// The footer's own failed view: one button over the whole view that asks to try again.
class FYRLoadMoreControlFailedView : public UIView, public FYRLoadMoreControlFailedViewProtocol {
public:
    static std::shared_ptr<FYRLoadMoreControlFailedView> make(const CGRect& frame = CGRectZero);
    explicit FYRLoadMoreControlFailedView(const CGRect& frame);

    const std::shared_ptr<UIButton>& retryButton() const { return m_retryButton; }

private:
    void triggerLoading(UIButton* sender);

    std::shared_ptr<UIButton> m_retryButton;
};
