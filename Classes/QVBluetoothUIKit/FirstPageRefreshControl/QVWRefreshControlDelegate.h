#pragma once

class QVWRefreshControl;

class QVWRefreshControlDelegate {
public:
    virtual ~QVWRefreshControlDelegate() = default;
    // The user released past the threshold: start the sync and report its end.
    virtual void refreshControlDidTriggerLoading(QVWRefreshControl&) { }
};
