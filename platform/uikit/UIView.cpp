/*
 * Pairs a tree of views with a tree of layers: geometry and look are written to the layer, which
 * reports changes back through layerDidChangeValueForKey to drive autoresizing, layout and
 * animation. A view owns its subviews, while superview and window are plain back pointers, so
 * attaching and detaching must update both trees together. Layout requests mark the path up to the
 * root and share one task on the main loop. That task alternates constraint solving with
 * layoutSubviews until nothing is dirty or a pass limit is reached.
 */
#include "UIView.h"

#include "dispatch/MainThread.h"
#include "SetIfChanged.h"
#include "UIGestureRecognizer.h"
#include "UIKitClasses.h"
#include "UIMotionEffect.h"
#include "UIScreen.h"
#include "UIViewAnimationBlock.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "ViewRenderer.h"
#include "graphics/UIColor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Joins layout requests: while a task is queued, further requests post no second one.
bool s_layoutPassScheduled = false;
// Resizes of views so far; a layout pass in which a layoutSubviews resized a view whose
// subviews are placed by constraints needs one more constraint solve.
unsigned long s_boundsSizeChanges = 0;

const std::shared_ptr<UIColor>& systemBlue()
{
    static const auto color = UIColor::colorWithRed(0, 122.0 / 255, 1, 1);
    return color;
}

// One axis of the autoresizing rule: the flexible parts share the change of the
// superview's size in proportion to their sizes, or equally when they are all zero.
void resizeAxis(CGFloat& origin, CGFloat& size, CGFloat oldSuperSize, CGFloat delta, bool flexibleStart, bool flexibleSize, bool flexibleEnd)
{
    if (!flexibleStart && !flexibleSize && !flexibleEnd)
        return;
    CGFloat start = origin, end = oldSuperSize - origin - size;
    // With origin 10, size 80 and a superview growing from 100 to 200, a flexible size alone takes
    // the full 100 and becomes 180. With all three parts flexible the total is 100, so origin
    // becomes 20 and size 160.
    CGFloat total = (flexibleStart ? start : 0) + (flexibleSize ? size : 0) + (flexibleEnd ? end : 0);
    if (total > 0) {
        CGFloat startShare = flexibleStart ? delta * start / total : 0;
        CGFloat sizeShare = flexibleSize ? delta * size / total : 0;
        origin += startShare;
        size += sizeShare;
        return;
    }
    // Also reached when negative margins bring the total to zero or below, where proportions would
    // make no sense. A delta of 30 with a flexible start and size gives 15 to each.
    int parts = (flexibleStart ? 1 : 0) + (flexibleSize ? 1 : 0) + (flexibleEnd ? 1 : 0);
    if (flexibleStart)
        origin += delta / parts;
    if (flexibleSize)
        size += delta / parts;
}

} // namespace

UIView::UIView(const CGRect& frame)
    : UIView(frame, CALayer::layer())
{
}

UIView::UIView(const CGRect& frame, std::shared_ptr<CALayer> layer)
    : m_layer(layer ? std::move(layer) : CALayer::layer())
{
    registerUIKitClasses();
    // The frame is set before the delegate, so this first change does not call back into a view
    // still under construction.
    m_layer->setFrame(frame);
    m_layer->setDelegate(this);
}

UIView::~UIView()
{
    // The layer is shared and may outlive the view, so its raw pointer back has to be cleared. The
    // loops below do the same for subviews and recognizers that someone else still owns.
    m_layer->setDelegate(nullptr);
    for (auto& subview : m_subviews)
        subview->m_superview = nullptr;
    for (auto& recognizer : m_gestureRecognizers)
        recognizer->setView(nullptr);
}

// --- Geometry ---

void UIView::setFrame(const CGRect& frame)
{
    m_layer->setFrame(frame);
}

void UIView::setBounds(const CGRect& bounds)
{
    m_layer->setBounds(bounds);
}

void UIView::setCenter(const CGPoint& center)
{
    m_layer->setPosition(center);
}

void UIView::setTransform(const CGAffineTransform& transform)
{
    m_layer->setAffineTransform(transform);
}

void UIView::layerDidChangeValueForKey(CALayer& layer, const std::string& key, const CAValue& oldValue)
{
    if (&layer != m_layer.get())
        return;
    if (key == "bounds") {
        CGSize oldSize = oldValue.as<CGRect>().size;
        // Only a size change matters here; moving the bounds origin shifts the content without
        // relayout. The old size must come from oldValue because the layer already holds the new
        // one.
        if (oldSize != m_layer->bounds().size) {
            ++s_boundsSizeChanges;
            setNeedsLayout();
            if (m_autoresizesSubviews)
                resizeSubviewsWithOldSize(oldSize);
        }
    }
    UIViewAnimationBlock::layerDidChange(*this, layer, key, oldValue);
}

// --- Look ---

void UIView::setAlpha(CGFloat alpha)
{
    m_layer->setOpacity(alpha);
}

void UIView::setHidden(bool hidden)
{
    m_layer->setHidden(hidden);
}

void UIView::setBackgroundColor(std::shared_ptr<UIColor> color)
{
    // The UIColor is kept beside the layer's copy, because the layer takes only the CGColor.
    m_backgroundColor = std::move(color);
    m_layer->setBackgroundColor(m_backgroundColor ? m_backgroundColor->CGColor() : nullptr);
}

std::shared_ptr<UIColor> UIView::tintColor() const
{
    // The nearest view with its own tint wins, starting with this one, so a view without a tint
    // follows its ancestors as they change.
    for (const UIView* view = this; view; view = view->m_superview)
        if (view->m_tintColor)
            return view->m_tintColor;
    return systemBlue();
}

void UIView::setTintColor(std::shared_ptr<UIColor> color)
{
    if (!setIfChanged(m_tintColor, std::move(color)))
        return;
    propagateTintColorChange();
}

void UIView::propagateTintColorChange()
{
    tintColorDidChange();
    // Walks a copy because tintColorDidChange may add or remove subviews. A subview with its own
    // tint ends the walk on its branch, since nothing below it sees the new colour.
    for (auto subview : std::vector(m_subviews))
        if (!subview->m_tintColor)
            subview->propagateTintColorChange();
}

void UIView::setContentMode(UIViewContentMode mode)
{
    if (!setIfChanged(m_contentMode, mode))
        return;
    setNeedsDisplay();
}

// --- Events ---

bool UIView::isAnimatingWithoutInteraction() const
{
    return m_layer->hasInteractionBlockingAnimation();
}

std::shared_ptr<UIView> UIView::hitTest(CGPoint point, UIEvent* event)
{
    if (isHidden() || !m_userInteractionEnabled || alpha() < 0.01 || isAnimatingWithoutInteraction())
        return nullptr;
    // Tested before the subviews, so a subview sticking out of its parent gets no touches on the
    // part outside.
    if (!pointInside(point, event))
        return nullptr;
    // Later subviews lie in front, so the search runs backwards to find the topmost hit first.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        auto subview = *it;
        if (auto hit = subview->hitTest(subview->m_layer->convertPointFromSuperlayer(point), event))
            return hit;
    }
    return std::static_pointer_cast<UIView>(weak_from_this().lock());
}

bool UIView::pointInside(CGPoint point, UIEvent*) const
{
    return CGRectContainsPoint(bounds(), point);
}

UIResponder* UIView::nextResponder() const
{
    if (m_viewController)
        return m_viewController;
    return m_superview;
}

std::shared_ptr<UIView> UIView::viewWithTag(long tag)
{
    if (m_tag == tag)
        return std::static_pointer_cast<UIView>(weak_from_this().lock());
    // Depth first, with a view ahead of its subviews; if a tag repeats, the first match in that
    // order is returned.
    for (auto& subview : m_subviews)
        if (auto found = subview->viewWithTag(tag))
            return found;
    return nullptr;
}

// --- Tree ---

void UIView::addSubview(const std::shared_ptr<UIView>& view)
{
    // The largest index stands for the end, as attachSubview clamps it to the current count.
    attachSubview(view, std::numeric_limits<std::size_t>::max());
}

void UIView::insertSubview(const std::shared_ptr<UIView>& view, std::size_t index)
{
    attachSubview(view, index);
}

void UIView::insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const UIView* sibling)
{
    if (!view || view.get() == sibling)
        return;
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [sibling](const auto& v) { return v.get() == sibling; });
    if (it == m_subviews.end()) {
        // If the sibling is not a subview here, the view goes on top; insertSubviewBelowSubview
        // puts it at the back instead.
        addSubview(view);
        return;
    }
    // In A, B, C, moving A above C starts with index 3 and drops to 2, since removing A shifts C
    // down. Inserting at 2 then gives B, C, A.
    std::size_t index = static_cast<std::size_t>(it - m_subviews.begin()) + 1;
    // Moving a later sibling down shifts the target one place.
    auto current = std::find(m_subviews.begin(), m_subviews.end(), view);
    if (current != m_subviews.end() && current < it)
        --index;
    attachSubview(view, index);
}

void UIView::insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const UIView* sibling)
{
    if (!view || view.get() == sibling)
        return;
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [sibling](const auto& v) { return v.get() == sibling; });
    if (it == m_subviews.end()) {
        insertSubview(view, 0);
        return;
    }
    std::size_t index = static_cast<std::size_t>(it - m_subviews.begin());
    auto current = std::find(m_subviews.begin(), m_subviews.end(), view);
    // The same correction as above: in A, B, C, moving A below C turns index 2 into 1 and gives B,
    // A, C.
    if (current != m_subviews.end() && current < it)
        --index;
    attachSubview(view, index);
}

void UIView::placeLayerForSubviewAt(std::size_t index)
{
    const auto& layer = m_subviews[index]->m_layer;
    // Anchors to the next subview's layer instead of using a layer index, because the layer may
    // also hold sublayers that belong to no view. That neighbour's layer must already be in place.
    if (index + 1 < m_subviews.size())
        m_layer->insertSublayerBelow(layer, m_subviews[index + 1]->m_layer.get());
    else
        m_layer->addSublayer(layer);
}

void UIView::attachSubview(const std::shared_ptr<UIView>& view, std::size_t index)
{
    assertMainThread();
    // The descendant test refuses an ancestor of this view, which would close a loop in the tree
    // and make the upward walks endless.
    if (!view || view.get() == this || isDescendantOfView(view.get()))
        return;
    // Holds the view through the detach, which erases the old parent's reference.
    auto keep = view;
    // A view already here is only reordered: no move callbacks and no window change. The index is
    // clamped after the removal, so it refers to the list without the view.
    if (view->m_superview == this) {
        m_subviews.erase(std::find(m_subviews.begin(), m_subviews.end(), view));
        index = std::min(index, m_subviews.size());
        m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
        placeLayerForSubviewAt(index);
        return;
    }
    UIWindow* newWindow = m_window;
    bool windowChanges = view->m_window != newWindow;
    // The will callbacks run while the old superview and window are still set, and the did
    // callbacks once the new ones are, so overrides can read the state that fits their name.
    view->willMoveToSuperview(this);
    if (windowChanges)
        view->propagateWindow(newWindow, true);
    if (view->m_superview)
        view->detachFromSuperview();
    // Clamped only now, because the callbacks above may have changed the number of subviews.
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
    placeLayerForSubviewAt(index);
    view->m_superview = this;
    if (windowChanges)
        view->propagateWindow(newWindow, false);
    view->didMoveToSuperview();
    didAddSubview(view.get());
    // A view without its own tint may inherit a different one from its new ancestors.
    if (!view->m_tintColor)
        view->propagateTintColorChange();
    // Marks made while the view was elsewhere stopped at its old root. They must be carried up the
    // new path, or a layout pass would not descend to this view; m_superview has to be set first.
    if (view->m_needsLayout || view->m_subtreeNeedsLayout)
        view->markSubtreeNeedsLayout();
    setNeedsLayout();
}

void UIView::detachFromSuperview()
{
    // Needs a superview; both callers check. They also hold a strong reference, because the erase
    // below may drop the last other one and the method goes on using the view.
    UIView* parent = m_superview;
    parent->willRemoveSubview(this);
    willRemoveFromLayoutSuperitem();
    auto it = std::find_if(parent->m_subviews.begin(), parent->m_subviews.end(), [this](const auto& v) { return v.get() == this; });
    if (it != parent->m_subviews.end())
        parent->m_subviews.erase(it);
    m_layer->removeFromSuperlayer();
    m_superview = nullptr;
    parent->setNeedsLayout();
}

void UIView::removeFromSuperview()
{
    assertMainThread();
    if (!m_superview)
        return;
    auto keep = weak_from_this().lock();
    bool windowChanges = m_window != nullptr;
    // Same order as in attachSubview: will callbacks, unlinking, then did callbacks. The window
    // part is skipped for a tree that was in no window.
    willMoveToSuperview(nullptr);
    if (windowChanges)
        propagateWindow(nullptr, true);
    detachFromSuperview();
    if (windowChanges)
        propagateWindow(nullptr, false);
    didMoveToSuperview();
}

void UIView::propagateWindow(UIWindow* window, bool willMove)
{
    auto keep = weak_from_this().lock();
    // Runs twice per move, so the whole subtree hears the will call before any view in it gets the
    // new window pointer.
    if (willMove) {
        // Focus is given up only when leaving for no window, and while m_window is still set; a
        // move between two windows does not end it here.
        if (!window && isFirstResponder())
            resignFirstResponder();
        willMoveToWindow(window);
        if (m_viewController)
            m_viewController->viewWillMoveToWindow(window);
    } else {
        m_window = window;
        didMoveToWindow();
        if (m_viewController)
            m_viewController->viewDidMoveToWindow();
        // setNeedsLayout schedules nothing without a window, so requests collected until now are
        // scheduled here.
        if (window && (m_needsLayout || m_subtreeNeedsLayout))
            scheduleLayoutPass();
    }
    for (auto subview : std::vector(m_subviews))
        subview->propagateWindow(window, willMove);
}

void UIView::exchangeSubviewAtIndex(std::size_t index1, std::size_t index2)
{
    if (index1 >= m_subviews.size() || index2 >= m_subviews.size() || index1 == index2)
        return;
    std::swap(m_subviews[index1], m_subviews[index2]);
    // The higher index goes first, so that the lower view is placed once its next neighbour's
    // layer has its final position.
    placeLayerForSubviewAt(std::max(index1, index2));
    placeLayerForSubviewAt(std::min(index1, index2));
}

void UIView::bringSubviewToFront(const UIView* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [view](const auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    // The copy keeps the view alive between the erase and the reinsertion. The iterator is invalid
    // after the erase.
    auto subview = *it;
    m_subviews.erase(it);
    m_subviews.push_back(subview);
    m_layer->addSublayer(subview->m_layer);
}

void UIView::sendSubviewToBack(const UIView* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [view](const auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    auto subview = *it;
    m_subviews.erase(it);
    m_subviews.insert(m_subviews.begin(), subview);
    m_layer->insertSublayer(subview->m_layer, 0);
}

bool UIView::isDescendantOfView(const UIView* view) const
{
    // The view counts as its own descendant; endEditing relies on this when the view itself is
    // first responder.
    for (const UIView* v = this; v; v = v->m_superview)
        if (v == view)
            return true;
    return false;
}

// --- Coordinates ---

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const
{
    if (view == this)
        return point;
    // Climbs to the root, then goes down to the target. With unscaled views and zero bounds
    // origins, point 5, 5 in a view at 10, 20 is 15, 25 in the root, and in a sibling at 30, 0 it
    // is -15, 25. A null target stops at the root's coordinates.
    const UIView* root = this;
    while (root->m_superview) {
        point = root->m_layer->convertPointToSuperlayer(point);
        root = root->m_superview;
    }
    if (!view)
        return point;
    std::vector<const UIView*> chain;
    const UIView* targetRoot = view;
    while (targetRoot->m_superview) {
        chain.push_back(targetRoot);
        targetRoot = targetRoot->m_superview;
    }
    // Windows share the screen's space; unrelated trees are taken to share theirs.
    if (targetRoot != root && dynamic_cast<const UIWindow*>(root) && dynamic_cast<const UIWindow*>(targetRoot))
        point = targetRoot->m_layer->convertPointFromSuperlayer(root->m_layer->convertPointToSuperlayer(point));
    // The chain was collected from the target upwards, so it is walked backwards, outermost view
    // first. The root is left out because the point is already in its space.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = (*it)->m_layer->convertPointFromSuperlayer(point);
    return point;
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const
{
    if (view)
        return view->convertPointToView(point, this);
    // A null source means the window, or the topmost ancestor when the view is in no window.
    const UIView* root = m_window;
    if (!root) {
        root = this;
        while (root->m_superview)
            root = root->m_superview;
    }
    return root->convertPointToView(point, this);
}

CGRect UIView::convertRectToView(const CGRect& rect, const UIView* view) const
{
    CGRect r = CGRectStandardize(rect);
    std::array<CGPoint, 4> corners { convertPointToView({ r.minX(), r.minY() }, view), convertPointToView({ r.maxX(), r.minY() }, view),
        convertPointToView({ r.minX(), r.maxY() }, view), convertPointToView({ r.maxX(), r.maxY() }, view) };
    // All four corners are converted because a transform can turn the rectangle; the result is the
    // smallest upright box around them. A 10 by 10 square turned by 45 degrees comes out about
    // 14.1 wide and high.
    CGFloat minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect UIView::convertRectFromView(const CGRect& rect, const UIView* view) const
{
    CGRect r = CGRectStandardize(rect);
    std::array<CGPoint, 4> corners { convertPointFromView({ r.minX(), r.minY() }, view), convertPointFromView({ r.maxX(), r.minY() }, view),
        convertPointFromView({ r.minX(), r.maxY() }, view), convertPointFromView({ r.maxX(), r.maxY() }, view) };
    CGFloat minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

UIEdgeInsets UIView::safeAreaInsets() const
{
    if (!m_window)
        return UIEdgeInsetsZero;
    UIEdgeInsets windowInsets = m_window->windowSafeAreaInsets();
    CGRect windowBounds = m_window->bounds();
    CGRect rect = convertRectToView(bounds(), m_window);
    // The top starts from the window's inset and is pushed down by the bars of any controller on
    // the way up, including this view's own.
    CGFloat topEdge = windowInsets.top;
    for (const UIView* view = this; view; view = view->m_superview)
        if (view->m_viewController)
            topEdge = std::max(topEdge, view->m_viewController->topBarMaxYInWindow());
    // Each inset is only the overlap with this view. With a top edge of 64, a view starting at 50
    // gets 14 and one starting at 100 gets 0.
    return { std::max<CGFloat>(0, topEdge - rect.minY()), std::max<CGFloat>(0, windowInsets.left - rect.minX()),
        std::max<CGFloat>(0, rect.maxY() - (windowBounds.maxY() - windowInsets.bottom)),
        std::max<CGFloat>(0, rect.maxX() - (windowBounds.maxX() - windowInsets.right)) };
}

// --- Sizing and layout ---

CGSize UIView::sizeThatFits(CGSize) const
{
    // Keeping the current size makes sizeToFit harmless for views that do not override this.
    return bounds().size;
}

void UIView::sizeToFit()
{
    CGSize size = sizeThatFits(bounds().size);
    CGRect frame = this->frame();
    setFrame({ frame.origin, size });
}

CGSize UIView::intrinsicContentSize() const
{
    return { UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric };
}

std::vector<LayoutItem*> UIView::layoutSubitems() const
{
    std::vector<LayoutItem*> items;
    items.reserve(m_subviews.size());
    for (const auto& subview : m_subviews)
        items.push_back(subview.get());
    return items;
}

void UIView::updateConstraints()
{
    // An override that does not call the base version cuts the controller out of constraint
    // updates.
    if (m_viewController)
        m_viewController->updateViewConstraints();
}

void UIView::resizeSubviewsWithOldSize(CGSize oldSize)
{
    for (auto subview : std::vector(m_subviews))
        subview->autoresizeInSuperviewWithOldSize(oldSize);
}

void UIView::autoresizeInSuperviewWithOldSize(CGSize oldSuperSize)
{
    if (m_autoresizingMask == UIViewAutoresizingNone || !m_superview)
        return;
    // The superview has already been resized, so its bounds give the new size and the parameter
    // supplies the old one.
    CGSize newSuperSize = m_superview->bounds().size;
    CGRect frame = this->frame();
    UIViewAutoresizing mask = m_autoresizingMask;
    resizeAxis(frame.origin.x, frame.size.width, oldSuperSize.width, newSuperSize.width - oldSuperSize.width,
        mask & UIViewAutoresizingFlexibleLeftMargin, mask & UIViewAutoresizingFlexibleWidth, mask & UIViewAutoresizingFlexibleRightMargin);
    resizeAxis(frame.origin.y, frame.size.height, oldSuperSize.height, newSuperSize.height - oldSuperSize.height,
        mask & UIViewAutoresizingFlexibleTopMargin, mask & UIViewAutoresizingFlexibleHeight, mask & UIViewAutoresizingFlexibleBottomMargin);
    setFrame(frame);
}

void UIView::setNeedsLayout()
{
    m_needsLayout = true;
    // The ancestors are marked even without a window, so the request survives until the tree is
    // attached or laid out directly.
    markSubtreeNeedsLayout();
    if (m_window)
        scheduleLayoutPass();
}

void UIView::markSubtreeNeedsLayout()
{
    // Stops at the first marked ancestor, relying on everything above it being marked too. This
    // keeps repeated requests cheap.
    for (UIView* view = m_superview; view && !view->m_subtreeNeedsLayout; view = view->m_superview)
        view->m_subtreeNeedsLayout = true;
}

void UIView::scheduleLayoutPass()
{
    if (s_layoutPassScheduled)
        return;
    s_layoutPassScheduled = true;
    RunLoop::main().post([] {
        // Cleared before the layout runs, so a request raised during the pass can queue another
        // task.
        s_layoutPassScheduled = false;
        for (const auto& window : UIWindow::allWindows())
            window->layoutIfNeeded();
    });
}

void UIView::layoutIfNeeded()
{
    assertMainThread();
    // Layout starts from the root even when called on a deep view, because the constraints are
    // solved from there.
    UIView* root = this;
    while (root->m_superview)
        root = root->m_superview;
    // Layout code may release the root, so it is held for the whole loop.
    auto keep = root->weak_from_this().lock();
    constexpr int kMaximumPasses = 4;
    bool resized = false;
    for (int pass = 0; pass < kMaximumPasses; ++pass) {
        // The first round always runs. Later ones follow only if the last round resized some view
        // or left marks behind, and the limit of four ends layouts that never settle.
        if (pass > 0 && !resized && !root->m_needsLayout && !root->m_subtreeNeedsLayout)
            break;
        // Constraints are solved first so that layoutSubviews sees the resulting frames. If it
        // then resizes a view, the counter differs and the next round solves again.
        root->layoutWithConstraints();
        unsigned long changesBefore = s_boundsSizeChanges;
        root->layoutSubtreeIfNeeded();
        resized = s_boundsSizeChanges != changesBefore;
    }
}

void UIView::layoutSubtreeIfNeeded()
{
    // Bounds the work when layoutSubviews keeps marking its own view; what is left stays marked
    // for the caller's next round.
    constexpr int kMaximumPasses = 8;
    for (int pass = 0; pass < kMaximumPasses && (m_needsLayout || m_subtreeNeedsLayout); ++pass) {
        if (m_needsLayout) {
            // Cleared before the callbacks, so a setNeedsLayout made inside them is kept and
            // handled by the next pass.
            m_needsLayout = false;
            if (m_viewController)
                m_viewController->viewWillLayoutSubviews();
            layoutSubviews();
            if (m_viewController)
                m_viewController->viewDidLayoutSubviews();
        }
        // Cleared before descending for the same reason: marks raised by the subviews must
        // survive. The loop rechecks the superview because laying out one subview may remove
        // another from the copied list.
        m_subtreeNeedsLayout = false;
        for (auto subview : std::vector(m_subviews))
            if (subview->m_superview == this && (subview->m_needsLayout || subview->m_subtreeNeedsLayout))
                subview->layoutSubtreeIfNeeded();
    }
}

// --- Drawing ---

void UIView::setNeedsDisplay()
{
    m_layer->setNeedsDisplay();
}

void UIView::drawRect(CGContext&, const CGRect&)
{
}

std::shared_ptr<UIView> UIView::snapshotViewAfterScreenUpdates(bool afterUpdates)
{
    return ViewRenderer::snapshotViewAfterScreenUpdates(*this, afterUpdates);
}

bool UIView::drawViewHierarchyInRect(const CGRect& rect, bool afterScreenUpdates)
{
    return ViewRenderer::drawViewHierarchyInRect(*this, rect, afterScreenUpdates);
}

// --- Gestures ---

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer)
{
    assertMainThread();
    if (!recognizer)
        return;
    // A recognizer belongs to one view at a time, so it is first taken off the previous one.
    // Adding it again to the same view changes nothing.
    if (UIView* previous = recognizer->view()) {
        if (previous == this)
            return;
        previous->removeGestureRecognizer(recognizer);
    }
    m_gestureRecognizers.push_back(recognizer);
    recognizer->setView(this);
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer)
{
    auto it = std::find(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), recognizer);
    if (it == m_gestureRecognizers.end())
        return;
    // The argument may refer to the very element being erased, so a separate reference is needed
    // for the final setView.
    auto keep = *it;
    m_gestureRecognizers.erase(it);
    keep->setView(nullptr);
}

bool UIView::gestureRecognizerShouldBegin(UIGestureRecognizer&)
{
    return true;
}

// --- Motion effects ---

void UIView::addMotionEffect(const std::shared_ptr<UIMotionEffect>& effect)
{
    if (effect && std::find(m_motionEffects.begin(), m_motionEffects.end(), effect) == m_motionEffects.end())
        m_motionEffects.push_back(effect);
}

void UIView::removeMotionEffect(const std::shared_ptr<UIMotionEffect>& effect)
{
    std::erase(m_motionEffects, effect);
}

// --- Text editing ---

bool UIView::endEditing(bool force)
{
    auto* responder = dynamic_cast<UIView*>(UIResponder::currentFirstResponder());
    // A first responder that is not a view, or lies outside this subtree, leaves nothing to end,
    // which counts as success.
    if (!responder || !responder->isDescendantOfView(this))
        return true;
    // The ordinary way comes first, so the responder can refuse. Force overrides the refusal;
    // without it the result is false and editing goes on.
    if (responder->resignFirstResponder())
        return true;
    if (force)
        responder->forceResignFirstResponder();
    return force;
}

// --- Direction ---

UIUserInterfaceLayoutDirection UIView::userInterfaceLayoutDirectionForSemanticContentAttribute(UISemanticContentAttribute attribute)
{
    // Only the forced attribute gives right to left; other values fall back to left to right
    // without consulting the language.
    return attribute == UISemanticContentAttribute::ForceRightToLeft ? UIUserInterfaceLayoutDirection::RightToLeft
                                                                     : UIUserInterfaceLayoutDirection::LeftToRight;
}

// --- Animation ---

void UIView::animateWithDuration(double duration, Animations animations)
{
    animateWithDuration(duration, 0, 0, std::move(animations), nullptr);
}

void UIView::animateWithDuration(double duration, Animations animations, Completion completion)
{
    animateWithDuration(duration, 0, 0, std::move(animations), std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, UIViewAnimationOptions options, Animations animations, Completion completion)
{
    UIViewAnimationBlock::Parameters parameters;
    parameters.duration = duration;
    parameters.delay = delay;
    parameters.options = options;
    UIViewAnimationBlock::run(parameters, std::move(animations), std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, double dampingRatio, double initialSpringVelocity,
    UIViewAnimationOptions options, Animations animations, Completion completion)
{
    UIViewAnimationBlock::Parameters parameters;
    parameters.duration = duration;
    parameters.delay = delay;
    parameters.options = options;
    // Without this flag the block is an ordinary timed animation, as in the overload above, which
    // leaves the spring fields at their defaults.
    parameters.spring = true;
    parameters.dampingRatio = dampingRatio;
    parameters.springVelocity = initialSpringVelocity;
    UIViewAnimationBlock::run(parameters, std::move(animations), std::move(completion));
}

void UIView::animateKeyframesWithDuration(double duration, double delay, UIViewKeyframeAnimationOptions options,
    Animations animations, Completion completion)
{
    UIViewAnimationBlock::Parameters parameters;
    parameters.duration = duration;
    parameters.delay = delay;
    // Keyframe options share the low bits with the view options; their calculation modes
    // are all run as linear.
    parameters.options = options & 0x3FF;
    // Marks the block as a container for addKeyframeWithRelativeStartTime calls made inside the
    // animations. The mask above keeps the low ten bits, so 0x401 becomes 0x001.
    parameters.keyframes = true;
    UIViewAnimationBlock::run(parameters, std::move(animations), std::move(completion));
}

void UIView::addKeyframeWithRelativeStartTime(double frameStartTime, double relativeDuration, Animations animations)
{
    // Both times are fractions of the enclosing duration: start 0.5 in a 2 second animation begins
    // after 1 second.
    UIViewAnimationBlock::addKeyframe(frameStartTime, relativeDuration, std::move(animations));
}

void UIView::transitionWithView(const std::shared_ptr<UIView>& view, double duration, UIViewAnimationOptions options,
    Animations animations, Completion completion)
{
    UIViewAnimationBlock::transition(view, duration, options, std::move(animations), std::move(completion));
}

void UIView::performWithoutAnimation(const Animations& actions)
{
    UIViewAnimationBlock::performWithoutAnimation(actions);
}

void UIView::setAnimationsEnabled(bool enabled)
{
    // Not tied to a view, so read areAnimationsEnabled first and restore that value afterwards.
    UIViewAnimationBlock::setAnimationsEnabled(enabled);
}

bool UIView::areAnimationsEnabled()
{
    return UIViewAnimationBlock::animationsEnabled();
}

double UIView::inheritedAnimationDuration()
{
    return UIViewAnimationBlock::inheritedDuration();
}
