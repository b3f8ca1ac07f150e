#pragma once

#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControlDelegate.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshFailureType.h"
#include "uikit/UIScrollView.h"

#include <memory>
#include <optional>
#include <string>

class QVWFPRCWrapperObject;
class QVWRefreshCIdleStateView;
class QVWRefreshCompletedStateView;
class QVWRefreshFailedStateView;
class QVWRefreshingStateView;

enum class QVWRefreshControlState : unsigned { Idle = 0, Refreshing = 1, Failed = 2, Completed = 3 };

// A pull-to-sync header above a scroll view's content. The owner places it (its state views
// hang 50 pt high from its bottom edge) and forwards three of the scroll view's delegate
// messages. Released past 50 pt, it holds the header open by growing the top inset and tells
// its delegate; the owner reports the end, and after the stay time the header closes.
class QVWRefreshControl : public UIView {
public:
    static constexpr CGFloat kThreshold = 50;
    static constexpr double kTransitionDuration = 0.25;

    static std::shared_ptr<QVWRefreshControl> make(const CGRect& frame = CGRectZero);
    explicit QVWRefreshControl(const CGRect& frame);
    ~QVWRefreshControl() override;

    std::shared_ptr<QVWRefreshControlDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVWRefreshControlDelegate>& delegate) { m_delegate = delegate; }
    QVWRefreshControlState currentState() const { return m_currentState; }
    // Off, a finished sync leaves the header open in its final state.
    bool shouldDoDelayedAnimation() const { return m_shouldDoDelayedAnimation; }
    void setShouldDoDelayedAnimation(bool animate) { m_shouldDoDelayedAnimation = animate; }
    // Set from the first refresh on.
    bool shouldDock() const { return m_shouldDock; }
    // What this control has added to the scroll view's top inset.
    CGFloat addedContentInsetTop() const { return m_addedContentInsetTop; }
    // Where the content was when the refresh started, until the first scroll puts it back.
    CGPoint casueByInset() const { return m_casueByInset; }
    const std::shared_ptr<QVWRefreshCIdleStateView>& idleStateView() const { return m_idleStateView; }
    const std::shared_ptr<QVWRefreshingStateView>& refreshingStataView() const { return m_refreshingStataView; }
    const std::shared_ptr<QVWRefreshFailedStateView>& failedStateView() const { return m_failedStateView; }
    const std::shared_ptr<QVWRefreshCompletedStateView>& completedStateView() const { return m_completedStateView; }
    const std::shared_ptr<QVWFPRCWrapperObject>& cachedWrapper() const { return m_cachedWrapper; }

    void setBackgroundColor(std::shared_ptr<UIColor> color) override;
    void updateConstraints() override;

    // Forwarded from the scroll view's delegate.
    void scrollViewDidScroll(UIScrollView& scrollView);
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate);
    void scrollViewDidEndScrollingAnimation(UIScrollView& scrollView);

    // Scrolls the header into view and starts a refresh there, as if the user had pulled.
    void showRefreshingStateInScrollView(UIScrollView& scrollView);
    // The owner's report of the end of a sync; the header closes after the stay duration.
    void scrollViewDataSourceDidFinishedLoading(UIScrollView& scrollView, std::optional<std::string> message, double stayDuration);
    void scrollViewDataSourceDidFailedLoading(UIScrollView& scrollView, QVWRefreshFailureType failureType, double stayDuration);
    // Completed (3) and refreshing (1) take a message; other states ignore it.
    void updateMessageWithMessage(std::optional<std::string> message, QVWRefreshControlState state);
    void transitionToState(QVWRefreshControlState state);

    // The pull offset: the content offset plus the top inset; negative when pulled down.
    static CGFloat pullOffset(const UIScrollView& scrollView);

private:
    std::shared_ptr<QVWFPRCWrapperObject> cachedWrapperForScrollView(UIScrollView& scrollView);
    void scheduleFinishLoading(UIScrollView& scrollView, double stayDuration);
    void animateFinishLoadingWithWrapper(const std::shared_ptr<QVWFPRCWrapperObject>& wrapper);
    std::shared_ptr<UIView> stateView(QVWRefreshControlState state) const;

    std::weak_ptr<QVWRefreshControlDelegate> m_delegate;
    QVWRefreshControlState m_currentState { QVWRefreshControlState::Idle };
    bool m_shouldDoDelayedAnimation { true };
    bool m_shouldDock { false };
    CGFloat m_addedContentInsetTop { 0 };
    CGPoint m_casueByInset;
    std::shared_ptr<QVWRefreshCIdleStateView> m_idleStateView;
    std::shared_ptr<QVWRefreshingStateView> m_refreshingStataView;
    std::shared_ptr<QVWRefreshFailedStateView> m_failedStateView;
    std::shared_ptr<QVWRefreshCompletedStateView> m_completedStateView;
    std::shared_ptr<QVWFPRCWrapperObject> m_cachedWrapper;
    bool m_hasAddedConstraints { false };
};
