/*
 * Scrolls by moving the origin of the view's bounds, which is the content offset. Drags, timed
 * animations and decelerations all end in the plain setContentOffset, which tells the subclass
 * hook, the delegate and the observers in that order. A pan drives beginDragging, dragTo and
 * endDragging; settle then picks a resting place and starts a motion towards it. One repeating
 * timer steps the current motion until finishMotion puts the content on its target and reports the
 * end. The adjusted insets fix the range of offsets that all of this works within.
 */
#include "UIScrollView.h"

#include "SetIfChanged.h"
#include "UIPanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

// Steps work from elapsed time, so a late tick makes a motion coarser but not slower.
constexpr double kFrameInterval = 1.0 / 60.0;
// Closer than this to its target, a motion snaps there and ends.
constexpr CGFloat kRestDistance = 0.5;
// Pulled past an edge or paging, the content moves back at this rate per millisecond.
constexpr double kSnapBackDecay = UIScrollViewDecelerationRateFast;
// A lift faster than this (points per second) turns the page.
constexpr CGFloat kPageFlickVelocity = 300;

// Cubic and symmetric: 0.25 gives 0.0625, 0.75 gives 0.9375, and both halves meet at 0.5.
double easeInOut(double t)
{
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

} // namespace

UIScrollView::UIScrollView(const CGRect& frame)
    : UIView(frame)
{
    setClipsToBounds(true);
}

UIScrollView::~UIScrollView()
{
    // The timer repeats and holds the view only weakly, so without this it would go on firing for
    // a view that is gone.
    if (m_motionTimer)
        RunLoop::main().cancel(m_motionTimer);
}

// --- Content ---

void UIScrollView::setContentOffset(CGPoint offset)
{
    // Setting the same offset tells nobody. The value is not clamped here, because a drag or
    // bounce needs offsets past the edges; callers that want the range use clampedOffset.
    if (offset == contentOffset())
        return;
    CGRect rect = bounds();
    rect.origin = offset;
    setBounds(rect);
    contentOffsetDidChange();
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewDidScroll(*this);
    notifyObservers("contentOffset");
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated)
{
    // Stopped even when the offset will not change, so that a running motion cannot carry the
    // content away from the requested place.
    stopScrolling();
    if (!animated || offset == contentOffset()) {
        setContentOffset(offset);
        return;
    }
    // A decay of 0 marks a timed motion, which stepMotion and finishMotion treat apart from a
    // deceleration.
    startMotion(offset, 0, kScrollAnimationDuration);
}

void UIScrollView::setContentSize(CGSize size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    notifyObservers("contentSize");
}

void UIScrollView::setContentInset(UIEdgeInsets inset)
{
    if (inset == m_contentInset)
        return;
    m_contentInset = inset;
    updateAdjustedContentInset();
    notifyObservers("contentInset");
}

void UIScrollView::setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior behavior)
{
    if (setIfChanged(m_adjustmentBehavior, behavior))
        updateAdjustedContentInset();
}

// Adds the safe area to the caller's insets, for each axis that qualifies. Always takes both axes
// and Automatic takes the vertical one; otherwise an axis qualifies if it always bounces or its
// content is longer than the bounds. With an inset of 10 and a safe area of 44 at the top, the
// adjusted top is 54, and content resting at -10 moves to -54.
void UIScrollView::updateAdjustedContentInset()
{
    UIEdgeInsets safe;
    if (m_adjustmentBehavior != UIScrollViewContentInsetAdjustmentBehavior::Never)
        safe = safeAreaInsets();
    const CGSize size = bounds().size;
    // Measured with the plain insets, not the adjusted ones, so the result does not feed back into
    // its own condition.
    const bool vertical = m_adjustmentBehavior == UIScrollViewContentInsetAdjustmentBehavior::Always
        || m_adjustmentBehavior == UIScrollViewContentInsetAdjustmentBehavior::Automatic || m_alwaysBounceVertical
        || m_contentSize.height + m_contentInset.top + m_contentInset.bottom > size.height;
    const bool horizontal = m_adjustmentBehavior == UIScrollViewContentInsetAdjustmentBehavior::Always || m_alwaysBounceHorizontal
        || m_contentSize.width + m_contentInset.left + m_contentInset.right > size.width;
    UIEdgeInsets adjusted = m_contentInset;
    if (vertical) {
        adjusted.top += safe.top;
        adjusted.bottom += safe.bottom;
    }
    if (horizontal) {
        adjusted.left += safe.left;
        adjusted.right += safe.right;
    }
    if (adjusted == m_adjustedContentInset)
        return;
    // Content resting at its top (or left) edge stays there when the edge moves.
    CGPoint offset = contentOffset();
    // An exact match means resting at the edge; content at any other offset is left where it is.
    if (offset.y == -m_adjustedContentInset.top)
        offset.y = -adjusted.top;
    if (offset.x == -m_adjustedContentInset.left)
        offset.x = -adjusted.left;
    // Stored before the offset moves, since the callbacks may ask for the range and must get the
    // new one.
    m_adjustedContentInset = adjusted;
    setContentOffset(offset);
}

CGPoint UIScrollView::minimumContentOffset() const
{
    return { -m_adjustedContentInset.left, -m_adjustedContentInset.top };
}

CGPoint UIScrollView::maximumContentOffset() const
{
    const CGPoint minimum = minimumContentOffset();
    const CGSize size = bounds().size;
    // Content shorter than the view would put the maximum below the minimum, which std::clamp does
    // not allow. With a top inset of 20, content of 300 in a view of 667 gives max(-20, -367) =
    // -20, so the axis has no room to move.
    return { std::max(minimum.x, m_contentSize.width + m_adjustedContentInset.right - size.width),
        std::max(minimum.y, m_contentSize.height + m_adjustedContentInset.bottom - size.height) };
}

CGPoint UIScrollView::clampedOffset(CGPoint offset) const
{
    const CGPoint minimum = minimumContentOffset();
    const CGPoint maximum = maximumContentOffset();
    return { std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y) };
}

// Moves each axis by the least that shows the rectangle. With 0 to 600 visible, a rectangle from
// 580 to 640 moves the offset by 40. One longer than the visible part is aligned at its start, as
// both ends cannot fit.
void UIScrollView::scrollRectToVisible(const CGRect& rect, bool animated)
{
    const CGRect visible = UIEdgeInsetsInsetRect(bounds(), m_adjustedContentInset);
    CGPoint offset = contentOffset();
    auto fit = [](CGFloat& origin, CGFloat visibleMin, CGFloat visibleLength, CGFloat rectMin, CGFloat rectLength) {
        if (rectMin < visibleMin || rectLength > visibleLength)
            origin += rectMin - visibleMin;
        else if (rectMin + rectLength > visibleMin + visibleLength)
            origin += rectMin + rectLength - (visibleMin + visibleLength);
    };
    fit(offset.x, visible.minX(), visible.width(), rect.minX(), rect.width());
    fit(offset.y, visible.minY(), visible.height(), rect.minY(), rect.height());
    setContentOffset(clampedOffset(offset), animated);
}

// --- Behaviour ---

void UIScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    // The recognizer may not exist yet; panGestureRecognizer applies the flag when it makes one.
    if (m_pan)
        m_pan->setEnabled(enabled);
}

// projectedOffset divides by one minus the rate, so the upper bound keeps that divisor above zero.
void UIScrollView::setDecelerationRate(UIScrollViewDecelerationRate rate)
{
    // Outside (0, 1) the content would never stop, or jump.
    m_decelerationRate = std::clamp<CGFloat>(rate, 0.5, 0.9999);
}

bool UIScrollView::scrollsHorizontally() const
{
    // An axis that always bounces can be dragged even when its range is empty.
    return m_alwaysBounceHorizontal || maximumContentOffset().x > minimumContentOffset().x;
}

bool UIScrollView::scrollsVertically() const
{
    return m_alwaysBounceVertical || maximumContentOffset().y > minimumContentOffset().y;
}

std::shared_ptr<UIPanGestureRecognizer> UIScrollView::panGestureRecognizer()
{
    // Made on demand and not in the constructor, where a shared pointer to this view cannot be had
    // yet.
    if (!m_pan) {
        m_pan = UIPanGestureRecognizer::initWithTarget(sharedFrom(this), &UIScrollView::handlePan);
        m_pan->setEnabled(m_scrollEnabled);
        addGestureRecognizer(m_pan);
    }
    return m_pan;
}

void UIScrollView::willMoveToWindow(UIWindow* window)
{
    if (window)
        panGestureRecognizer();
}

bool UIScrollView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer)
{
    // With no room on either axis the pan does not begin. Other recognizers go straight to the
    // base rule.
    if (&recognizer == m_pan.get() && !scrollsHorizontally() && !scrollsVertically())
        return false;
    return UIView::gestureRecognizerShouldBegin(recognizer);
}

void UIScrollView::layoutSubviews()
{
    // Picks up changes of bounds size, content size and safe area since the last pass.
    updateAdjustedContentInset();
}

// --- Observation ---

UIScrollView::ObserverId UIScrollView::addObserver(const std::string& keyPath, Observer observer)
{
    ObserverId id = m_nextObserverId++;
    // The shared pointer lets a callback remove its own entry while it runs, as the copy made for
    // the call keeps it alive.
    m_observers.push_back({ id, keyPath, std::make_shared<Observer>(std::move(observer)) });
    return id;
}

void UIScrollView::removeObserver(ObserverId observer)
{
    std::erase_if(m_observers, [observer](const ObserverEntry& entry) { return entry.id == observer; });
}

void UIScrollView::notifyObservers(const std::string& keyPath)
{
    // Observers may come and go while they are told.
    std::vector<std::pair<ObserverId, std::shared_ptr<Observer>>> toCall;
    for (const auto& entry : m_observers)
        if (entry.keyPath == keyPath)
            toCall.emplace_back(entry.id, entry.observer);
    for (const auto& [id, observer] : toCall) {
        // Checked against the live list, so an observer removed by an earlier callback is skipped.
        // One added meanwhile waits for the next change.
        bool stillThere = std::any_of(m_observers.begin(), m_observers.end(), [id](const ObserverEntry& e) { return e.id == id; });
        if (stillThere)
            (*observer)(*this, keyPath);
    }
}

// --- Touches ---

void UIScrollView::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    m_tracking = true;
    // A finger on moving content catches it.
    if (m_decelerating) {
        // Only a deceleration is caught here; a timed animation runs on until a drag begins.
        stopScrolling();
        m_touchStoppedMotion = true;
    }
    UIView::touchesBegan(touches, event);
}

void UIScrollView::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    m_tracking = false;
    // The finger caught the content but did not drag it. It may hang past an edge or between
    // pages, so it is settled with no velocity.
    if (m_touchStoppedMotion && !m_dragging) {
        m_touchStoppedMotion = false;
        settle(CGPointZero);
    }
    UIView::touchesEnded(touches, event);
}

void UIScrollView::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    m_tracking = false;
    UIView::touchesCancelled(touches, event);
}

// --- Dragging ---

void UIScrollView::handlePan(UIPanGestureRecognizer* pan)
{
    if (!pan)
        return;
    switch (pan->state()) {
    case UIGestureRecognizerState::Began:
        beginDragging(*pan);
        break;
    case UIGestureRecognizerState::Changed:
        if (m_dragging)
            dragTo(pan->translationInView(this));
        break;
    case UIGestureRecognizerState::Ended:
        if (m_dragging) {
            dragTo(pan->translationInView(this));
            CGPoint velocity = pan->velocityInView(this);
            // The offset grows as the finger moves up or left, hence the change of sign.
            endDragging({ -velocity.x, -velocity.y });
        }
        break;
    case UIGestureRecognizerState::Cancelled:
    case UIGestureRecognizerState::Failed:
        // A cancelled drag still settles, so the content does not stay beyond an edge or between
        // pages.
        if (m_dragging)
            endDragging(CGPointZero);
        break;
    case UIGestureRecognizerState::Possible:
        break;
    }
}

void UIScrollView::beginDragging(UIPanGestureRecognizer& pan)
{
    // Stopped before the start offset is read, so that no later step moves the content away from
    // it.
    stopScrolling();
    m_touchStoppedMotion = false;
    m_tracking = false;
    m_dragStartOffset = contentOffset();
    // The content follows the finger from here on, not from where it first went down.
    pan.setTranslation(CGPointZero, this);
    m_dragging = true;
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewWillBeginDragging(*this);
}

// Past an edge, the content follows the finger less and less. When overshoot times factor equals
// the dimension, the stretch is half the dimension: 300 points in a view of 600. It approaches the
// full dimension but does not reach it.
CGFloat UIScrollView::rubberBanded(CGFloat proposed, CGFloat minimum, CGFloat maximum, CGFloat dimension) const
{
    if (!m_bounces)
        return std::clamp(proposed, minimum, maximum);
    auto stretch = [dimension](CGFloat overshoot) {
        if (dimension <= 0)
            return CGFloat(0);
        return (1 - 1 / (overshoot * kRubberBandFactor / dimension + 1)) * dimension;
    };
    if (proposed < minimum)
        return minimum - stretch(minimum - proposed);
    if (proposed > maximum)
        return maximum + stretch(proposed - maximum);
    return proposed;
}

void UIScrollView::dragTo(CGPoint translation)
{
    const CGPoint minimum = minimumContentOffset();
    const CGPoint maximum = maximumContentOffset();
    const CGSize size = bounds().size;
    CGPoint offset = contentOffset();
    // Measured from the offset at the start of the drag, so the resistance is not applied again on
    // top of the last step. From 100, a finger 30 points down gives 70.
    if (scrollsHorizontally())
        offset.x = rubberBanded(m_dragStartOffset.x - translation.x, minimum.x, maximum.x, size.width);
    if (scrollsVertically())
        offset.y = rubberBanded(m_dragStartOffset.y - translation.y, minimum.y, maximum.y, size.height);
    setContentOffset(offset);
}

CGPoint UIScrollView::projectedOffset(CGPoint velocity) const
{
    // Speed falls by the rate every millisecond: the distance left is v * r / (1 - r).
    const double reach = m_decelerationRate / (1 - m_decelerationRate) / 1000;
    // At a rate of 0.998 the reach is 0.499, so 1000 points per second carries the content 499
    // points.
    const CGPoint offset = contentOffset();
    return { offset.x + velocity.x * reach, offset.y + velocity.y * reach };
}

CGPoint UIScrollView::pagedOffset(CGPoint velocity) const
{
    const CGPoint minimum = minimumContentOffset();
    const CGSize page = bounds().size;
    const CGPoint current = contentOffset();
    auto axis = [](CGFloat start, CGFloat now, CGFloat speed, CGFloat low, CGFloat pageLength) {
        if (pageLength <= 0)
            return now;
        // Pages are counted from the minimum offset. With pages of 375 and a start at 375, a slow
        // lift at 500 returns to 375 and one at 600 goes on to 750. A flick counts from the
        // starting page, so even a long drag turns one page.
        CGFloat startPage = std::round((start - low) / pageLength);
        CGFloat targetPage = std::round((now - low) / pageLength);
        if (speed > kPageFlickVelocity)
            targetPage = startPage + 1;
        else if (speed < -kPageFlickVelocity)
            targetPage = startPage - 1;
        return low + targetPage * pageLength;
    };
    CGPoint target { axis(m_dragStartOffset.x, current.x, velocity.x, minimum.x, page.width),
        axis(m_dragStartOffset.y, current.y, velocity.y, minimum.y, page.height) };
    // Keeps a flick on the first or last page within the content.
    return clampedOffset(target);
}

void UIScrollView::endDragging(CGPoint velocity)
{
    if (!scrollsHorizontally())
        velocity.x = 0;
    if (!scrollsVertically())
        velocity.y = 0;
    // Cleared first, so the callbacks made by settle see the drag as over.
    m_dragging = false;
    settle(velocity);
}

// Chooses the target in order: a page if paging, else the nearest edge if outside, else where the
// velocity would carry the content. The subclass hook may replace that choice before the delegate
// hears of it.
void UIScrollView::settle(CGPoint velocity)
{
    const CGPoint current = contentOffset();
    const bool outside = clampedOffset(current) != current;
    CGPoint target;
    if (m_pagingEnabled)
        target = pagedOffset(velocity);
    else if (outside)
        target = clampedOffset(current);
    else
        target = clampedOffset(projectedOffset(velocity));
    const CGPoint perMillisecond { velocity.x / 1000, velocity.y / 1000 };
    target = targetContentOffsetForProposedContentOffset(target, perMillisecond);
    auto delegate = m_delegate.lock();
    if (delegate)
        delegate->scrollViewWillEndDragging(*this, perMillisecond, target);
    const bool willDecelerate = target != current;
    if (willDecelerate) {
        m_decelerating = true;
        // The content's own rate leads to the projected offset; any other target gets the faster
        // snap rate.
        const bool snapping = outside || m_pagingEnabled || target != clampedOffset(projectedOffset(velocity));
        // Marks a plain return to an edge, whose target stepMotion works out anew in case the
        // insets change on the way.
        const bool toEdge = outside && !m_pagingEnabled && target == clampedOffset(current);
        startMotion(target, snapping ? kSnapBackDecay : m_decelerationRate, 0, toEdge);
    }
    didEndDragging(willDecelerate);
    if (delegate) {
        delegate->scrollViewDidEndDragging(*this, willDecelerate);
        // Asked again because the calls just made may have stopped the motion.
        if (willDecelerate && m_decelerating)
            delegate->scrollViewWillBeginDecelerating(*this);
    }
}

// --- Motion ---

void UIScrollView::startMotion(CGPoint to, double decay, double duration, bool toEdge)
{
    // Replaces any motion under way but keeps its timer, so there is at most one.
    m_motion = Motion { contentOffset(), to, RunLoop::main().now(), decay, duration, toEdge };
    if (!m_motionTimer) {
        std::weak_ptr<UIScrollView> weak = weakFrom(this);
        m_motionTimer = RunLoop::main().schedule(
            kFrameInterval,
            [weak] {
                if (auto self = weak.lock())
                    self->stepMotion();
            },
            kFrameInterval);
    }
}

void UIScrollView::stopScrolling()
{
    // Leaves the content where it is and reports no end; finishMotion does the reporting.
    if (m_motionTimer)
        RunLoop::main().cancel(m_motionTimer);
    m_motionTimer = 0;
    m_motion.reset();
    m_decelerating = false;
}

void UIScrollView::stepMotion()
{
    if (!m_motion)
        return;
    const double now = RunLoop::main().now();
    Motion& motion = *m_motion;
    if (motion.decay == 0) {
        // A duration of zero counts as finished at once and avoids the division.
        const double t = motion.duration > 0 ? std::min(1.0, (now - motion.start) / motion.duration) : 1;
        if (t >= 1) {
            finishMotion();
            return;
        }
        const double k = easeInOut(t);
        setContentOffset({ motion.from.x + (motion.to.x - motion.from.x) * k, motion.from.y + (motion.to.y - motion.from.y) * k });
        return;
    }
    // From wherever the content is now (a delegate may have moved it), so that an inset
    // changed on the way is honoured.
    const double keep = std::pow(motion.decay, (now - motion.start) * 1000);
    // The next step starts from the offset reached now, so it must count only the time since now.
    motion.start = now;
    const CGPoint offset = contentOffset();
    if (motion.toEdge)
        motion.to = clampedOffset(offset);
    // Keeps a share of the remaining distance. With a decay of 0.99 and a step of 16.7
    // milliseconds the share is about 0.85, so 100 points left become about 85.
    const CGPoint next { motion.to.x + (offset.x - motion.to.x) * keep, motion.to.y + (offset.y - motion.to.y) * keep };
    // The distance shrinks without reaching zero, so the motion ends once both axes are close.
    if (std::abs(next.x - motion.to.x) < kRestDistance && std::abs(next.y - motion.to.y) < kRestDistance) {
        finishMotion();
        return;
    }
    // Done last: a callback may stop the motion, after which the reference to it is no longer
    // valid.
    setContentOffset(next);
}

void UIScrollView::finishMotion()
{
    if (!m_motion)
        return;
    // Copied, along with the flag below, because stopScrolling clears both.
    const Motion motion = *m_motion;
    const bool wasDecelerating = m_decelerating;
    // Stopped before the callbacks run, so that a new motion started by one of them is not
    // cancelled here.
    stopScrolling();
    setContentOffset(motion.to);
    if (motion.decay == 0) {
        didEndScrollingAnimation();
        if (auto delegate = m_delegate.lock())
            delegate->scrollViewDidEndScrollingAnimation(*this);
        return;
    }
    if (wasDecelerating) {
        didEndDecelerating();
        if (auto delegate = m_delegate.lock())
            delegate->scrollViewDidEndDecelerating(*this);
    }
}
