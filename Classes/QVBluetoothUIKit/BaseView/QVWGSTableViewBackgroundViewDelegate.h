#pragma once

class QVWGSTableViewBackgroundView;

class QVWGSTableViewBackgroundViewDelegate {
public:
    virtual ~QVWGSTableViewBackgroundViewDelegate() = default;
    // The reload button of the failed state was tapped.
    virtual void gsBackgroundViewDidTriggerReload(QVWGSTableViewBackgroundView&) { }
    // The placeholder's background was tapped.
    virtual void gsBackgroundViewDidTappedBackground(QVWGSTableViewBackgroundView&) { }
};
