#pragma once

#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlDataSource.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlDelegate.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlFailedViewDelegate.h"
#include "uikit/UIScrollView.h"

#include <memory>

class FYRLoadMoreControlFailedView;
class FYRLoadMoreControlIdleView;
class FYRLoadMoreControlLoadedView;
class FYRLoadMoreControlLoadingView;

enum class FYRLoadMoreControlState : unsigned { Idle = 0, Loading = 1, Loaded = 2, Failed = 3 };

// A footer that sits right below a scroll view's content and asks for more when the user
// scrolls to the end. It shows one view per state, from its data source or its own, and
// holds the scroll view's bottom inset open by its height while a non-idle view shows. The
// owner forwards the scroll view's delegate messages to it and reports each load's result.
class FYRLoadMoreControl : public UIView, public FYRLoadMoreControlFailedViewDelegate {
public:
    static constexpr CGFloat kDefaultHeight = 100;
    static constexpr double kTransitionDuration = 0.25;
    static constexpr double kReportDelay = 0.7;

    // nullptr for a null scroll view. Placed below the content, it follows the content size.
    static std::shared_ptr<FYRLoadMoreControl> make(const std::shared_ptr<UIScrollView>& scrollView);
    // With a frame of the caller's, whose height it keeps when it follows the content.
    static std::shared_ptr<FYRLoadMoreControl> make(const std::shared_ptr<UIScrollView>& scrollView, const CGRect& frame);
    // Without a scroll view.
    static std::shared_ptr<FYRLoadMoreControl> make(const CGRect& frame = CGRectZero);
    explicit FYRLoadMoreControl(const CGRect& frame);
    ~FYRLoadMoreControl() override;

    std::shared_ptr<FYRLoadMoreControlDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<FYRLoadMoreControlDataSource>& dataSource) { m_dataSource = dataSource; }
    std::shared_ptr<FYRLoadMoreControlDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<FYRLoadMoreControlDelegate>& delegate) { m_delegate = delegate; }
    // Off, no state changes; reaching the all-loaded state turns it off.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Off, loading does not start while the content is shorter than the scroll view.
    bool triggerLoadingWhenContentSizeSmallerThanScrollViewFrameSize() const { return m_triggerWhenContentSmaller; }
    void setTriggerLoadingWhenContentSizeSmallerThanScrollViewFrameSize(bool trigger) { m_triggerWhenContentSmaller = trigger; }

    // The state views installed now.
    const std::shared_ptr<UIView>& idelView() const { return m_idelView; }
    const std::shared_ptr<UIView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<UIView>& loadedView() const { return m_loadedView; }
    const std::shared_ptr<UIView>& failedView() const { return m_failedView; }
    // The footer's own state views, made on first use.
    const std::shared_ptr<FYRLoadMoreControlIdleView>& defaultIdelView();
    const std::shared_ptr<FYRLoadMoreControlLoadingView>& defaultLoadingView();
    const std::shared_ptr<FYRLoadMoreControlLoadedView>& defaultLoadedView();
    const std::shared_ptr<FYRLoadMoreControlFailedView>& defaultFailedView();

    std::shared_ptr<UIScrollView> scollView() const { return m_scrollView.lock(); }
    // Changes when a transition's animation ends.
    FYRLoadMoreControlState currentState() const { return m_currentState; }
    bool isDragging() const { return m_dragging; }
    bool ignoreScrollingEvents() const { return m_ignoreScrollingEvents; }
    bool causeByContentInset() const { return m_causeByContentInset; }
    bool addAsScrollViewObserver() const { return m_observer != 0; }
    bool custom() const { return m_custom; }
    CGFloat addedBottomHeight() const { return m_addedBottomHeight; }

    // Forwarded from the scroll view's delegate.
    void scrollViewDidScroll(UIScrollView& scrollView);
    void scrollViewWillBeginDragging(UIScrollView& scrollView);
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate);

    // The owner's report of a load, shown 0.7 s later: more to come, no more, or failed.
    void scrollViewDataSourceDidFinishedLoading(UIScrollView* scrollView);
    void scrollViewDataSourceDidLoadAllData(UIScrollView* scrollView);
    void scrollViewDataSourceDidFailedLoading(UIScrollView* scrollView);

    void transitionToState(FYRLoadMoreControlState state);
    CGRect frameForContentSize(CGSize contentSize, CGRect scrollViewFrame) const;
    // Detaches from the scroll view: its delegate, this footer's data source and delegate, and
    // the content-size observation.
    void cleanUp();

    void layoutSubviews() override;

    // FYRLoadMoreControlFailedViewDelegate
    void loadMoreControlFailedViewDidTriggerLoading(UIView& failedView) override;

private:
    void attachToScrollView(const std::shared_ptr<UIScrollView>& scrollView);
    void contentSizeDidChange(UIScrollView& scrollView);
    void stopObserving();
    void reportAfterDelay(FYRLoadMoreControlState state);
    std::shared_ptr<UIView> viewForState(FYRLoadMoreControlState state);
    std::shared_ptr<UIView>& installedViewForState(FYRLoadMoreControlState state);

    std::weak_ptr<FYRLoadMoreControlDataSource> m_dataSource;
    std::weak_ptr<FYRLoadMoreControlDelegate> m_delegate;
    std::weak_ptr<UIScrollView> m_scrollView;
    UIScrollView::ObserverId m_observer { 0 };
    bool m_enabled { true };
    bool m_triggerWhenContentSmaller { true };
    std::shared_ptr<UIView> m_idelView;
    std::shared_ptr<UIView> m_loadingView;
    std::shared_ptr<UIView> m_loadedView;
    std::shared_ptr<UIView> m_failedView;
    std::shared_ptr<FYRLoadMoreControlIdleView> m_defaultIdelView;
    std::shared_ptr<FYRLoadMoreControlLoadingView> m_defaultLoadingView;
    std::shared_ptr<FYRLoadMoreControlLoadedView> m_defaultLoadedView;
    std::shared_ptr<FYRLoadMoreControlFailedView> m_defaultFailedView;
    FYRLoadMoreControlState m_currentState { FYRLoadMoreControlState::Idle };
    bool m_dragging { false };
    bool m_ignoreScrollingEvents { false };
    bool m_causeByContentInset { false };
    bool m_custom { false };
    CGFloat m_addedBottomHeight { 0 };
};
