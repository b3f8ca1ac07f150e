/*
 * Runs the footer as a state machine. Scroll events, delayed load reports and the retry button all
 * end in transitionToState, which chooses the view for the new state, installs it, then fades
 * between the views and adjusts the scroll view's bottom inset in one animation. The current state
 * changes when that animation completes, not when the transition is asked for. Meanwhile a
 * contentSize observer keeps the footer below the content, and two flags keep a running transition
 * and the footer's own inset change from being taken for user scrolling.
 */
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControl.h"

#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlFailedView.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlIdleView.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlLoadedView.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlLoadingView.h"
#include "NSBundle+QVBluetoothUI.h"

#include <algorithm>

std::shared_ptr<FYRLoadMoreControl> FYRLoadMoreControl::make(const std::shared_ptr<UIScrollView>& scrollView)
{
    if (!scrollView)
        return nullptr;
    // The control must already have a shared owner here, because attachToScrollView takes weak and
    // shared pointers to it; the constructor could not do that work.
    auto control = std::make_shared<FYRLoadMoreControl>(CGRectZero);
    control->setFrame(control->frameForContentSize(scrollView->contentSize(), scrollView->frame()));
    control->attachToScrollView(scrollView);
    return control;
}

std::shared_ptr<FYRLoadMoreControl> FYRLoadMoreControl::make(const std::shared_ptr<UIScrollView>& scrollView, const CGRect& frame)
{
    if (!scrollView)
        return nullptr;
    auto control = std::make_shared<FYRLoadMoreControl>(frame);
    // Set before attaching, so that a content size change keeps the caller's height instead of the
    // default. Until such a change the caller's frame is used as it is.
    control->m_custom = true;
    control->attachToScrollView(scrollView);
    return control;
}

std::shared_ptr<FYRLoadMoreControl> FYRLoadMoreControl::make(const CGRect& frame)
{
    return std::make_shared<FYRLoadMoreControl>(frame);
}

FYRLoadMoreControl::FYRLoadMoreControl(const CGRect& frame)
    : UIView(frame)
{
}

FYRLoadMoreControl::~FYRLoadMoreControl()
{
    // The delayed reports are scheduled with this object as their target, so they are cancelled
    // under the same key.
    RunLoop::main().cancelPreviousPerformRequests(this);
    stopObserving();
}

void FYRLoadMoreControl::attachToScrollView(const std::shared_ptr<UIScrollView>& scrollView)
{
    // Held weakly, since the scroll view owns the footer as its subview and a strong pointer back
    // would form a cycle.
    m_scrollView = scrollView;
    std::weak_ptr<FYRLoadMoreControl> weakSelf = weakFrom(this);
    m_observer = scrollView->addObserver("contentSize", [weakSelf](UIScrollView& observed, const std::string&) {
        if (auto self = weakSelf.lock())
            self->contentSizeDidChange(observed);
    });
    scrollView->addSubview(sharedFrom(this));
}

void FYRLoadMoreControl::contentSizeDidChange(UIScrollView& scrollView)
{
    setFrame(frameForContentSize(scrollView.contentSize(), scrollView.frame()));
}

// For content 800 high in a scroll view 320 wide, a default footer gets the frame (0, 800, 320,
// 100). A custom one differs in its height, which is taken from its current frame.
CGRect FYRLoadMoreControl::frameForContentSize(CGSize contentSize, CGRect scrollViewFrame) const
{
    return CGRectMake(0, contentSize.height, scrollViewFrame.size.width, m_custom ? frame().size.height : kDefaultHeight);
}

void FYRLoadMoreControl::stopObserving()
{
    // An id of 0 means no observer is registered, so a second call, such as the destructor's after
    // cleanUp, does nothing.
    if (!m_observer)
        return;
    // The scroll view may be gone already; its observers went with it.
    if (auto scrollView = m_scrollView.lock())
        scrollView->removeObserver(m_observer);
    m_observer = 0;
}

void FYRLoadMoreControl::cleanUp()
{
    if (auto scrollView = m_scrollView.lock())
        scrollView->setDelegate(nullptr);
    m_dataSource.reset();
    m_delegate.reset();
    stopObserving();
}

const std::shared_ptr<FYRLoadMoreControlIdleView>& FYRLoadMoreControl::defaultIdelView()
{
    if (!m_defaultIdelView)
        m_defaultIdelView = FYRLoadMoreControlIdleView::make(bounds());
    return m_defaultIdelView;
}

const std::shared_ptr<FYRLoadMoreControlLoadingView>& FYRLoadMoreControl::defaultLoadingView()
{
    if (!m_defaultLoadingView) {
        m_defaultLoadingView = FYRLoadMoreControlLoadingView::make(bounds());
        m_defaultLoadingView->setLoadingTitle(qv_localizedStringForKey("loading"));
        m_defaultLoadingView->startLoading();
    }
    return m_defaultLoadingView;
}

const std::shared_ptr<FYRLoadMoreControlLoadedView>& FYRLoadMoreControl::defaultLoadedView()
{
    if (!m_defaultLoadedView)
        m_defaultLoadedView = FYRLoadMoreControlLoadedView::make(bounds());
    return m_defaultLoadedView;
}

const std::shared_ptr<FYRLoadMoreControlFailedView>& FYRLoadMoreControl::defaultFailedView()
{
    if (!m_defaultFailedView) {
        m_defaultFailedView = FYRLoadMoreControlFailedView::make(bounds());
        // The failed view keeps its delegate weakly, so this makes no ownership cycle. It routes a
        // tap on retry back to loadMoreControlFailedViewDidTriggerLoading.
        m_defaultFailedView->setDelegate(sharedFrom(this));
    }
    return m_defaultFailedView;
}

void FYRLoadMoreControl::scrollViewDidScroll(UIScrollView& scrollView)
{
    if (m_ignoreScrollingEvents || m_causeByContentInset)
        return;
    // The lower edge of what is visible, in content coordinates. A pull past the top counts as
    // offset 0, and a list shorter than the scroll view counts with its own height. With content
    // 1000 and a view 600 high, offset 400 gives 1000, which only touches the footer; 401 asks for
    // loading.
    CGFloat visibleEnd = std::max<CGFloat>(scrollView.contentOffset().y, 0)
        + std::min(scrollView.contentSize().height, scrollView.frame().size.height);
    if (visibleEnd > CGRectGetMinY(frame()))
        transitionToState(FYRLoadMoreControlState::Loading);
}

void FYRLoadMoreControl::scrollViewWillBeginDragging(UIScrollView&)
{
    m_dragging = true;
}

void FYRLoadMoreControl::scrollViewDidEndDragging(UIScrollView&, bool)
{
    m_dragging = false;
}

void FYRLoadMoreControl::scrollViewDataSourceDidFinishedLoading(UIScrollView*)
{
    reportAfterDelay(FYRLoadMoreControlState::Idle);
}

void FYRLoadMoreControl::scrollViewDataSourceDidLoadAllData(UIScrollView*)
{
    reportAfterDelay(FYRLoadMoreControlState::Loaded);
}

void FYRLoadMoreControl::scrollViewDataSourceDidFailedLoading(UIScrollView*)
{
    reportAfterDelay(FYRLoadMoreControlState::Failed);
}

// The 0.7 s delay outlasts the 0.25 s transition. A load that reports at once, from inside the
// delegate call, therefore normally finds Loading as the current state; without the delay, an Idle
// report could equal the old state and be dropped.
void FYRLoadMoreControl::reportAfterDelay(FYRLoadMoreControlState state)
{
    std::weak_ptr<FYRLoadMoreControl> weakSelf = weakFrom(this);
    RunLoop::main().performAfterDelay(this, "transitionToState:", nullptr, kReportDelay, [weakSelf, state] {
        if (auto self = weakSelf.lock())
            self->transitionToState(state);
    });
}

void FYRLoadMoreControl::loadMoreControlFailedViewDidTriggerLoading(UIView&)
{
    transitionToState(FYRLoadMoreControlState::Loading);
}

std::shared_ptr<UIView> FYRLoadMoreControl::viewForState(FYRLoadMoreControlState state)
{
    std::shared_ptr<UIView> view;
    auto dataSource = m_dataSource.lock();
    switch (state) {
    case FYRLoadMoreControlState::Idle:
        view = dataSource ? dataSource->idelViewForLoadMoreControl(*this) : nullptr;
        return view ? view : defaultIdelView();
    case FYRLoadMoreControlState::Loading:
        view = dataSource ? dataSource->loadingViewForLoadMoreControl(*this) : nullptr;
        return view ? view : defaultLoadingView();
    case FYRLoadMoreControlState::Loaded:
        view = dataSource ? dataSource->loadedViewForLoadMoreControl(*this) : nullptr;
        return view ? view : defaultLoadedView();
    case FYRLoadMoreControlState::Failed:
        view = dataSource ? dataSource->failedViewForLoadMoreControl(*this) : nullptr;
        return view ? view : defaultFailedView();
    }
    return nullptr;
}

// Returns a reference to the member itself, so that transitionToState can replace the installed
// view through it.
std::shared_ptr<UIView>& FYRLoadMoreControl::installedViewForState(FYRLoadMoreControlState state)
{
    switch (state) {
    case FYRLoadMoreControlState::Loading:
        return m_loadingView;
    case FYRLoadMoreControlState::Loaded:
        return m_loadedView;
    case FYRLoadMoreControlState::Failed:
        return m_failedView;
    case FYRLoadMoreControlState::Idle:
        break;
    }
    return m_idelView;
}

void FYRLoadMoreControl::transitionToState(FYRLoadMoreControlState state)
{
    if (state == m_currentState || !m_enabled)
        return;
    auto scrollView = m_scrollView.lock();
    // With triggering on short content turned off, a scroll view 600 high with a top inset of 64
    // refuses to load for content 500 high, as 600 > 564, but may load for 540, as 604 is not
    // exceeded.
    if (state == FYRLoadMoreControlState::Loading) {
        // A short list never starts loading when asked not to; a result reported after the
        // content shrank must still end the loading view and give back its inset.
        if (!m_triggerWhenContentSmaller && scrollView
            && scrollView->frame().size.height > scrollView->contentSize().height + scrollView->contentInset().top)
            return;
        // Loading waits until the finger is lifted; a later scroll event past the end then starts
        // it.
        if (m_dragging)
            return;
        // The delegate hears of the load before the loading view is installed, and currentState
        // still gives the previous state during this call.
        if (auto delegate = m_delegate.lock())
            delegate->loadMoreControlDidTriggerLoading(*this);
    }

    std::shared_ptr<UIView> view = viewForState(state);
    std::shared_ptr<UIView>& installed = installedViewForState(state);
    // A view already installed for this state is reused. A different one replaces it and starts at
    // alpha 0, outside the animation, so that it fades in.
    if (view != installed) {
        if (installed)
            installed->removeFromSuperview();
        installed = view;
        installed->setAlpha(0);
        installed->setFrame(bounds());
        addSubview(installed);
    }

    std::weak_ptr<FYRLoadMoreControl> weakSelf = weakFrom(this);
    UIView::animateWithDuration(kTransitionDuration, 0, UIViewAnimationOptionCurveEaseOut,
        [this, state, scrollView] {
            m_ignoreScrollingEvents = true;
            auto fade = [state](const std::shared_ptr<UIView>& view, FYRLoadMoreControlState shownIn) {
                if (view)
                    view->setAlpha(state == shownIn ? 1 : 0);
            };
            fade(m_idelView, FYRLoadMoreControlState::Idle);
            fade(m_loadingView, FYRLoadMoreControlState::Loading);
            fade(m_loadedView, FYRLoadMoreControlState::Loaded);
            fade(m_failedView, FYRLoadMoreControlState::Failed);
            CGFloat added = state == FYRLoadMoreControlState::Idle ? 0 : frame().size.height;
            if (scrollView) {
                UIEdgeInsets inset = scrollView->contentInset();
                // Only the difference from the footer's last contribution is applied, which
                // preserves whatever bottom inset others set. At height 100, Idle to Loading adds
                // 100, Loading to Failed adds 0, and a return to Idle takes 100 away.
                inset.bottom += added - m_addedBottomHeight;
                // Changing the inset can move the content and send a scroll event from within the
                // call; the flag makes scrollViewDidScroll ignore it.
                m_causeByContentInset = true;
                scrollView->setContentInset(inset);
                m_causeByContentInset = false;
            }
            m_addedBottomHeight = added;
        },
        [weakSelf, state](bool) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->m_ignoreScrollingEvents = false;
            self->m_currentState = state;
            // From here transitionToState returns early for every state, Idle included, until the
            // owner calls setEnabled(true).
            if (state == FYRLoadMoreControlState::Loaded)
                self->m_enabled = false;
        });
}

// Refits the installed views when the footer's size changes; states not shown so far have no view
// yet.
void FYRLoadMoreControl::layoutSubviews()
{
    for (const auto* view : { &m_idelView, &m_loadingView, &m_loadedView, &m_failedView }) {
        if (*view)
            (*view)->setFrame(bounds());
    }
}
