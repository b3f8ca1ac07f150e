#pragma once

class UIView;

class FYRLoadMoreControlFailedViewDelegate {
public:
    virtual ~FYRLoadMoreControlFailedViewDelegate() = default;
    // The user asked the failed view to try again.
    virtual void loadMoreControlFailedViewDidTriggerLoading(UIView& /*failedView*/) { }
};
