#pragma once

#include <memory>

class FYRLoadMoreControl;
class UIView;

// Supplies the footer's view for each state; nullptr means the footer's own.
class FYRLoadMoreControlDataSource {
public:
    virtual ~FYRLoadMoreControlDataSource() = default;
    virtual std::shared_ptr<UIView> idelViewForLoadMoreControl(FYRLoadMoreControl& control) = 0;
    virtual std::shared_ptr<UIView> loadingViewForLoadMoreControl(FYRLoadMoreControl& control) = 0;
    virtual std::shared_ptr<UIView> loadedViewForLoadMoreControl(FYRLoadMoreControl& control) = 0;
    virtual std::shared_ptr<UIView> failedViewForLoadMoreControl(FYRLoadMoreControl& control) = 0;
};
