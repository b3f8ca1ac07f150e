#pragma once

#include "uikit/UIView.h"

#include <memory>

class UILabel;

// The footer's own all-loaded view: a centred line saying there is no more.
class FYRLoadMoreControlLoadedView : public UIView {
public:
    static std::shared_ptr<FYRLoadMoreControlLoadedView> make(const CGRect& frame = CGRectZero)
    {
        return std::make_shared<FYRLoadMoreControlLoadedView>(frame);
    }
    explicit FYRLoadMoreControlLoadedView(const CGRect& frame);

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }

private:
    std::shared_ptr<UILabel> m_titleLabel;
};
