#pragma once

#include "UIScrollViewDelegate.h"
#include "UIView.h"
#include "dispatch/RunLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIPanGestureRecognizer;

using UIScrollViewDecelerationRate = CGFloat;
inline constexpr UIScrollViewDecelerationRate UIScrollViewDecelerationRateNormal = 0.998;
inline constexpr UIScrollViewDecelerationRate UIScrollViewDecelerationRateFast = 0.99;

enum class UIScrollViewContentInsetAdjustmentBehavior { Automatic = 0, ScrollableAxes = 1, Never = 2, Always = 3 };

// Shows a movable window (its bounds) onto content larger than itself. The content offset is
// the bounds origin. A pan drags the content, rubber-banding past the edges when it bounces; a
// fling decelerates on the run loop's clock towards a target offset that subclasses and the
// delegate may change. Key-value observers of "contentSize", "contentOffset" and
// "contentInset" hear every change.
class UIScrollView : public UIView {
public:
    using Observer = std::function<void(UIScrollView&, const std::string& keyPath)>;
    using ObserverId = std::uint64_t;

    static constexpr double kScrollAnimationDuration = 0.3;
    // Stretch past an edge as a share of the finger's travel, for small pulls.
    static constexpr CGFloat kRubberBandFactor = 0.55;

    static std::shared_ptr<UIScrollView> make(const CGRect& frame = CGRectZero) { return std::make_shared<UIScrollView>(frame); }
    explicit UIScrollView(const CGRect& frame = CGRectZero);
    ~UIScrollView() override;

    // --- Content ---
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset);
    // Animated: moves there over kScrollAnimationDuration, telling the delegate on every step
    // and once at the end.
    void setContentOffset(CGPoint offset, bool animated);
    CGSize contentSize() const { return m_contentSize; }
    void setContentSize(CGSize size);
    UIEdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(UIEdgeInsets inset);
    // The content inset plus the safe area the adjustment behaviour adds.
    UIEdgeInsets adjustedContentInset() const { return m_adjustedContentInset; }
    UIScrollViewContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return m_adjustmentBehavior; }
    void setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior behavior);
    // Makes the rectangle (content coordinates) visible, moving as little as needed.
    void scrollRectToVisible(const CGRect& rect, bool animated);
    // Where the offset may rest: from -inset to the end of the content plus the inset.
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    // --- Behaviour ---
    std::shared_ptr<UIScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) { m_delegate = delegate; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool bounce) { m_alwaysBounceHorizontal = bounce; }
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    UIScrollViewDecelerationRate decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(UIScrollViewDecelerationRate rate);
    // Kept for screens that turn them off; no indicators are drawn.
    bool showsVerticalScrollIndicator() const { return m_showsVerticalScrollIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVerticalScrollIndicator = shows; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalScrollIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontalScrollIndicator = shows; }

    // --- State ---
    // A finger is on the content (touch down until lift).
    bool isTracking() const { return m_tracking || m_dragging; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    bool isScrollAnimating() const { return m_motion && m_motion->decay == 0; }
    // Created when the view first needs it (in a window, or when asked).
    std::shared_ptr<UIPanGestureRecognizer> panGestureRecognizer();

    // --- Observation ---
    ObserverId addObserver(const std::string& keyPath, Observer observer);
    void removeObserver(ObserverId observer);

    void layoutSubviews() override;
    void willMoveToWindow(UIWindow* window) override;
    // Its own pan begins only when the content can move, leaving other drags to the views around.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

    // LayoutItem
    std::optional<CGSize> layoutContentSize() const override { return m_contentSize; }
    void setLayoutContentSize(const CGSize& size) override { setContentSize(size); }

protected:
    // Hooks for subclasses, run before the delegate hears of the same event.
    virtual void contentOffsetDidChange() { }
    virtual void didEndDragging(bool /*willDecelerate*/) { }
    virtual void didEndDecelerating() { }
    virtual void didEndScrollingAnimation() { }
    // Where a fling that would rest at proposed should rest instead (collection layouts, rows).
    virtual CGPoint targetContentOffsetForProposedContentOffset(CGPoint proposed, CGPoint /*velocity*/) { return proposed; }
    // Stops any deceleration or scrolling animation where it is, silently.
    void stopScrolling();
    void notifyObservers(const std::string& keyPath);

protected:
    // Whether a drag moves the content that way.
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

private:
    struct Motion {
        CGPoint from;
        CGPoint to;
        double start;
        // Deceleration: the share of the remaining distance kept per millisecond.
        // Animation: 0, over the duration with ease in and out.
        double decay;
        double duration;
        // Back inside the edges: the target follows edges that move on the way.
        bool toEdge;
    };

    void handlePan(UIPanGestureRecognizer* pan);
    void beginDragging(UIPanGestureRecognizer& pan);
    void dragTo(CGPoint translation);
    void endDragging(CGPoint velocity);
    CGPoint projectedOffset(CGPoint velocity) const;
    CGPoint pagedOffset(CGPoint velocity) const;
    CGPoint clampedOffset(CGPoint offset) const;
    CGFloat rubberBanded(CGFloat proposed, CGFloat minimum, CGFloat maximum, CGFloat dimension) const;
    void startMotion(CGPoint to, double decay, double duration, bool toEdge = false);
    void settle(CGPoint velocity);
    void stepMotion();
    void finishMotion();
    void updateAdjustedContentInset();

    std::weak_ptr<UIScrollViewDelegate> m_delegate;
    CGSize m_contentSize;
    UIEdgeInsets m_contentInset;
    UIEdgeInsets m_adjustedContentInset;
    UIScrollViewContentInsetAdjustmentBehavior m_adjustmentBehavior { UIScrollViewContentInsetAdjustmentBehavior::Automatic };
    UIScrollViewDecelerationRate m_decelerationRate { UIScrollViewDecelerationRateNormal };
    bool m_scrollEnabled { true };
    bool m_bounces { true };
    bool m_alwaysBounceVertical { false };
    bool m_alwaysBounceHorizontal { false };
    bool m_pagingEnabled { false };
    bool m_showsVerticalScrollIndicator { true };
    bool m_showsHorizontalScrollIndicator { true };
    bool m_tracking { false };
    bool m_dragging { false };
    bool m_decelerating { false };
    std::shared_ptr<UIPanGestureRecognizer> m_pan;
    CGPoint m_dragStartOffset;
    std::optional<Motion> m_motion;
    bool m_touchStoppedMotion { false };
    RunLoop::TimerId m_motionTimer { 0 };
    struct ObserverEntry {
        ObserverId id;
        std::string keyPath;
        std::shared_ptr<Observer> observer;
    };
    std::vector<ObserverEntry> m_observers;
    ObserverId m_nextObserverId { 1 };
};
