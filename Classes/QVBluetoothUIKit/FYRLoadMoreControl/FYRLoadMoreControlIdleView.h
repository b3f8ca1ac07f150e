#pragma once

#include "uikit/UIView.h"

#include <memory>

// The footer's own idle view: empty, so nothing shows below the content until loading starts.
class FYRLoadMoreControlIdleView : public UIView {
public:
    static std::shared_ptr<FYRLoadMoreControlIdleView> make(const CGRect& frame = CGRectZero)
    {
        return std::make_shared<FYRLoadMoreControlIdleView>(frame);
    }
    explicit FYRLoadMoreControlIdleView(const CGRect& frame) : UIView(frame) { }
};
