/*
 * Runs a pull-to-refresh header as a cycle of states, with one state view faded in at a time. A
 * release past the threshold in Idle moves to Refreshing, calls the delegate and grows the scroll
 * view's top inset to keep the header open. The owner's report then moves to Completed or Failed
 * and schedules a close, which takes the inset back and ends in Idle. Releases outside Idle and
 * reports outside Refreshing are ignored, which keeps the inset from being added twice in one
 * cycle.
 */
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControl.h"

#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWFPRCWrapperObject.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshCIdleStateView.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshCompletedStateView.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshFailedStateView.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshingStateView.h"
#include "Masonry/UIView+MASAdditions.h"
#include "dispatch/RunLoop.h"

namespace {

// Names the pending close on the run loop; scheduling and cancelling must use the same name,
// target and wrapper to match.
const char* const kFinishSelector = "animateFinishLoadingWithWrapper:";

}

std::shared_ptr<QVWRefreshControl> QVWRefreshControl::make(const CGRect& frame)
{
    return std::make_shared<QVWRefreshControl>(frame);
}

QVWRefreshControl::QVWRefreshControl(const CGRect& frame)
    : UIView(frame)
    , m_idleStateView(QVWRefreshCIdleStateView::make())
    , m_refreshingStataView(QVWRefreshingStateView::make())
    , m_failedStateView(QVWRefreshFailedStateView::make())
    , m_completedStateView(QVWRefreshCompletedStateView::make())
{
    addSubview(m_idleStateView);
    addSubview(m_refreshingStataView);
    addSubview(m_failedStateView);
    addSubview(m_completedStateView);
    // Matches the initial Idle state by hand: transitionToState returns early for the current
    // state, so it would not hide these.
    m_refreshingStataView->setAlpha(0);
    m_failedStateView->setAlpha(0);
    m_completedStateView->setAlpha(0);
}

QVWRefreshControl::~QVWRefreshControl()
{
    // Pending closes are filed under this raw pointer, so they are removed before the address can
    // belong to another object.
    RunLoop::main().cancelPreviousPerformRequests(this);
}

void QVWRefreshControl::setBackgroundColor(std::shared_ptr<UIColor> color)
{
    UIView::setBackgroundColor(color);
    for (const auto& view : { stateView(QVWRefreshControlState::Idle), stateView(QVWRefreshControlState::Refreshing),
             stateView(QVWRefreshControlState::Failed), stateView(QVWRefreshControlState::Completed) }) {
        if (view)
            view->setBackgroundColor(color);
    }
}

void QVWRefreshControl::updateConstraints()
{
    // Constraint passes can come many times; without the flag each would add the same constraints
    // again.
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        // Pins whatever subviews exist at the first pass, so a view added later gets no
        // constraints from here.
        for (const auto& view : subviews()) {
            mas_makeConstraints(view, [this](MASConstraintMaker& make) {
                make.leading().trailing().bottom().equalTo(this);
                make.height().equalTo(kThreshold);
            });
        }
    }
    UIView::updateConstraints();
}

std::shared_ptr<UIView> QVWRefreshControl::stateView(QVWRefreshControlState state) const
{
    switch (state) {
    case QVWRefreshControlState::Idle:
        return m_idleStateView;
    case QVWRefreshControlState::Refreshing:
        return m_refreshingStataView;
    case QVWRefreshControlState::Failed:
        return m_failedStateView;
    case QVWRefreshControlState::Completed:
        return m_completedStateView;
    }
    // Reached only with a value outside the enum.
    return nullptr;
}

CGFloat QVWRefreshControl::pullOffset(const UIScrollView& scrollView)
{
    // With a top inset of 64 the content rests at -64, giving 0; dragged down to -114 it gives
    // -50, just at the threshold.
    return scrollView.contentOffset().y + scrollView.adjustedContentInset().top;
}

void QVWRefreshControl::scrollViewDidScroll(UIScrollView& scrollView)
{
    CGFloat y = pullOffset(scrollView);
    m_idleStateView->updateImageWithOffset(y);
    // The hint follows the pull only in Idle: y = -25 gives 0.5, y = -50 or beyond gives 1, and y
    // of 0 or more leaves it as it was. In Refreshing, a released y of 0 means there is nothing to
    // put back.
    if (m_currentState == QVWRefreshControlState::Idle) {
        if (y <= -kThreshold)
            m_idleStateView->setPullDowmPersentage(1);
        else if (y < 0)
            m_idleStateView->setPullDowmPersentage(-y / kThreshold);
    } else if (m_currentState == QVWRefreshControlState::Refreshing && m_casueByInset.y != 0) {
        // Growing the inset moved the content; put it back where the user let go. Cleared
        // first, since setting the offset scrolls again.
        CGPoint released = m_casueByInset;
        m_casueByInset = CGPointZero;
        scrollView.setContentOffset(released);
    }
}

void QVWRefreshControl::scrollViewDidEndDragging(UIScrollView& scrollView, bool)
{
    // A pull of exactly 50 counts. The state check also turns away releases during a refresh or
    // while its result is still showing.
    if (pullOffset(scrollView) > -kThreshold || m_currentState != QVWRefreshControlState::Idle)
        return;
    m_shouldDock = true;
    // transitionToState is public, so the header can be back in Idle with a close still pending;
    // left alone, it would cut into the new refresh.
    RunLoop::main().cancelPreviousPerformRequests(this, kFinishSelector, cachedWrapperForScrollView(scrollView).get());
    // Must come before the delegate call, so that an owner reporting the end from inside that call
    // finds the state Refreshing and is heard.
    transitionToState(QVWRefreshControlState::Refreshing);
    if (auto delegate = m_delegate.lock())
        delegate->refreshControlDidTriggerLoading(*this);
    // Stored before the inset changes, because that change can scroll at once and
    // scrollViewDidScroll needs the point by then. Released at -60 with no inset, the content goes
    // back to -60 under an inset of 50.
    m_casueByInset = scrollView.contentOffset();
    m_addedContentInsetTop = kThreshold;
    UIEdgeInsets inset = scrollView.contentInset();
    inset.top += kThreshold;
    scrollView.setContentInset(inset);
}

void QVWRefreshControl::scrollViewDidEndScrollingAnimation(UIScrollView& scrollView)
{
    // The end of an animated scroll is treated like a release, which is how
    // showRefreshingStateInScrollView gets its refresh started.
    scrollViewDidEndDragging(scrollView, false);
}

void QVWRefreshControl::showRefreshingStateInScrollView(UIScrollView& scrollView)
{
    if (m_currentState != QVWRefreshControlState::Idle)
        return;
    // Aims at a pull offset of exactly -kThreshold, the least that triggers. With an adjusted top
    // inset of 64 and nothing added, the target is 0 - 64 - 50 = -114, and -114 + 64 = -50.
    CGPoint target = CGPointMake(0, m_addedContentInsetTop - scrollView.adjustedContentInset().top - kThreshold);
    if (scrollView.contentOffset() == target) {
        // Already there: no scroll animation will end to start the refresh.
        scrollViewDidEndScrollingAnimation(scrollView);
        return;
    }
    // Nothing has started yet: the refresh begins when the owner forwards the end of this scroll.
    scrollView.setContentOffset(target, true);
}

void QVWRefreshControl::scrollViewDataSourceDidFinishedLoading(UIScrollView& scrollView, std::optional<std::string> message, double stayDuration)
{
    // A second or late report is dropped here, before it can change the message or restart the
    // stay time.
    if (m_currentState != QVWRefreshControlState::Refreshing)
        return;
    m_completedStateView->setCompletedMessage(std::move(message));
    transitionToState(QVWRefreshControlState::Completed);
    scheduleFinishLoading(scrollView, stayDuration);
}

void QVWRefreshControl::scrollViewDataSourceDidFailedLoading(UIScrollView& scrollView, QVWRefreshFailureType failureType, double stayDuration)
{
    if (m_currentState != QVWRefreshControlState::Refreshing)
        return;
    m_failedStateView->setFailType(failureType);
    transitionToState(QVWRefreshControlState::Failed);
    scheduleFinishLoading(scrollView, stayDuration);
}

void QVWRefreshControl::updateMessageWithMessage(std::optional<std::string> message, QVWRefreshControlState state)
{
    // Works whatever state is showing; for Completed it also replays the icon.
    if (state == QVWRefreshControlState::Completed)
        m_completedStateView->setCompletedMessage(std::move(message));
    else if (state == QVWRefreshControlState::Refreshing)
        m_refreshingStataView->setMessage(std::move(message));
}

std::shared_ptr<QVWFPRCWrapperObject> QVWRefreshControl::cachedWrapperForScrollView(UIScrollView& scrollView)
{
    // The wrapper's address is part of the key for cancelling, so the same scroll view must keep
    // getting the same wrapper. The scroll view has to be owned by a shared_ptr for
    // shared_from_this to work.
    if (!m_cachedWrapper || !m_cachedWrapper->holds(scrollView))
        m_cachedWrapper = QVWFPRCWrapperObject::make(std::static_pointer_cast<UIScrollView>(scrollView.shared_from_this()));
    return m_cachedWrapper;
}

void QVWRefreshControl::scheduleFinishLoading(UIScrollView& scrollView, double stayDuration)
{
    std::shared_ptr<QVWFPRCWrapperObject> wrapper = cachedWrapperForScrollView(scrollView);
    RunLoop& loop = RunLoop::main();
    loop.cancelPreviousPerformRequests(this, kFinishSelector, wrapper.get());
    std::weak_ptr<QVWRefreshControl> weakSelf = weakFrom(this);
    // The callback owns the wrapper, which keeps the raw pointer used as key valid while the call
    // is pending, but holds the control weakly so the timer doesn't prolong its life.
    loop.performAfterDelay(this, kFinishSelector, wrapper.get(), stayDuration, [weakSelf, wrapper] {
        if (auto self = weakSelf.lock())
            self->animateFinishLoadingWithWrapper(wrapper);
    });
}

void QVWRefreshControl::animateFinishLoadingWithWrapper(const std::shared_ptr<QVWFPRCWrapperObject>& wrapper)
{
    std::shared_ptr<UIScrollView> scrollView = wrapper->scrollView();
    // Returning here leaves state and inset as they are; since refreshes start only from Idle, a
    // new one needs transitionToState first.
    if (!scrollView || !m_shouldDoDelayedAnimation)
        return;
    std::weak_ptr<QVWRefreshControl> weakSelf = weakFrom(this);
    UIView::animateWithDuration(kTransitionDuration, 0, UIViewAnimationOptionCurveEaseOut,
        [scrollView] {
            // Subtracts from the current inset instead of restoring a saved one, so changes made
            // during the refresh survive: 64 grown to 114 and then set to 120 ends at 70.
            UIEdgeInsets inset = scrollView->contentInset();
            inset.top -= kThreshold;
            scrollView->setContentInset(inset);
            // The header's room is gone: content left above the top edge slides back up.
            CGPoint offset = scrollView->contentOffset();
            CGFloat top = scrollView->minimumContentOffset().y;
            // During a drag the offset is left to the finger.
            if (!scrollView->isDragging() && offset.y < top)
                scrollView->setContentOffset(CGPointMake(offset.x, top));
        },
        [weakSelf](bool) {
            // Idle comes back only after the inset has finished shrinking, so no release can add a
            // new one in the meantime.
            if (auto self = weakSelf.lock()) {
                self->m_addedContentInsetTop = 0;
                self->transitionToState(QVWRefreshControlState::Idle);
            }
        });
}

void QVWRefreshControl::transitionToState(QVWRefreshControlState state)
{
    if (state == m_currentState)
        return;
    if (state == QVWRefreshControlState::Refreshing)
        m_refreshingStataView->startAnimating();
    else
        m_refreshingStataView->stopAnimating();
    // Set before the fade, so currentState() and the scroll handlers see the new state while the
    // old view is still fading out.
    m_currentState = state;
    UIView::animateWithDuration(kTransitionDuration, 0, UIViewAnimationOptionCurveEaseOut,
        [this, state] {
            for (auto shown : { QVWRefreshControlState::Idle, QVWRefreshControlState::Refreshing, QVWRefreshControlState::Failed,
                     QVWRefreshControlState::Completed })
                stateView(shown)->setAlpha(shown == state ? 1 : 0);
        },
        nullptr);
}
