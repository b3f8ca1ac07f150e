#pragma once

class FYRLoadMoreControl;

class FYRLoadMoreControlDelegate {
public:
    virtual ~FYRLoadMoreControlDelegate() = default;
    // The footer entered its loading state: load the next page and report the result.
    virtual void loadMoreControlDidTriggerLoading(FYRLoadMoreControl&) { }
};
