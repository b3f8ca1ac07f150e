/*
 * Reads and writes a view's position and size through its frame and centre, and walks the view
 * tree for screen positions, the owning controller and the first responder. The edge and size
 * setters go through changeFrame, while the centre setters write the centre directly. The upward
 * walks follow superview() until it is null, and the responder search goes down through the
 * subviews.
 */
#include "QVBluetoothUIKit/FoundationExtension/UIView+QVGeometry.h"

#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"
#include "uikit/UIApplication.h"
#include "uikit/UIScrollView.h"

#include <utility>

namespace {

template<typename Change>
void changeFrame(UIView& view, Change&& change)
{
    // Works on a copy and writes it back in one setFrame call, so fields that the change doesn't
    // touch keep their values.
    CGRect frame = view.frame();
    change(frame);
    view.setFrame(frame);
}

}

CGFloat left(const UIView& view) { return view.frame().origin.x; }
CGFloat top(const UIView& view) { return view.frame().origin.y; }
CGFloat width(const UIView& view) { return view.frame().size.width; }
CGFloat height(const UIView& view) { return view.frame().size.height; }
CGFloat right(const UIView& view) { return left(view) + width(view); }
CGFloat bottom(const UIView& view) { return top(view) + height(view); }
CGFloat centerX(const UIView& view) { return view.center().x; }
CGFloat centerY(const UIView& view) { return view.center().y; }

void setLeft(UIView& view, CGFloat left)
{
    changeFrame(view, [left](CGRect& frame) { frame.origin.x = left; });
}

void setTop(UIView& view, CGFloat top)
{
    changeFrame(view, [top](CGRect& frame) { frame.origin.y = top; });
}

void setWidth(UIView& view, CGFloat width)
{
    changeFrame(view, [width](CGRect& frame) { frame.size.width = width; });
}

void setHeight(UIView& view, CGFloat height)
{
    changeFrame(view, [height](CGRect& frame) { frame.size.height = height; });
}

void setRight(UIView& view, CGFloat right)
{
    // Moves the view and keeps its width: a right edge of 200 on a view 50 wide gives x = 150.
    // When changing both, set the width first, because a later setWidth keeps x and shifts the
    // right edge.
    changeFrame(view, [right](CGRect& frame) { frame.origin.x = right - frame.size.width; });
}

void setBottom(UIView& view, CGFloat bottom)
{
    // Keeps the height, as setRight keeps the width, so a new height has to be set before the
    // bottom edge.
    changeFrame(view, [bottom](CGRect& frame) { frame.origin.y = bottom - frame.size.height; });
}

void setCenterX(UIView& view, CGFloat centerX)
{
    // The other coordinate is read back and passed on, so the view moves along one axis only.
    view.setCenter(CGPointMake(centerX, view.center().y));
}

void setCenterY(UIView& view, CGFloat centerY)
{
    view.setCenter(CGPointMake(view.center().x, centerY));
}

CGPoint origin(const UIView& view) { return view.frame().origin; }

void setOrigin(UIView& view, CGPoint origin)
{
    changeFrame(view, [origin](CGRect& frame) { frame.origin = origin; });
}

CGSize size(const UIView& view) { return view.frame().size; }

void setSize(UIView& view, CGSize size)
{
    changeFrame(view, [size](CGRect& frame) { frame.size = size; });
}

CGFloat ttScreenX(const UIView& view)
{
    CGFloat x = 0;
    // Adds up the frame origins from the view to the topmost ancestor. Scroll offsets are left
    // out; screenViewX takes them into account.
    for (const UIView* current = &view; current; current = current->superview())
        x += left(*current);
    return x;
}

CGFloat ttScreenY(const UIView& view)
{
    CGFloat y = 0;
    for (const UIView* current = &view; current; current = current->superview())
        y += top(*current);
    return y;
}

CGFloat screenViewX(const UIView& view)
{
    CGFloat x = 0;
    for (const UIView* current = &view; current; current = current->superview()) {
        x += left(*current);
        // Scrolled content is displaced by the content offset, so it is subtracted. On the
        // vertical axis, a view at y 500 in a scroll view at y 64 that is scrolled by 300 ends up
        // at 500 + 64 - 300 = 264.
        if (auto scrollView = dynamic_cast<const UIScrollView*>(current))
            x -= scrollView->contentOffset().x;
    }
    return x;
}

CGFloat screenViewY(const UIView& view)
{
    CGFloat y = 0;
    for (const UIView* current = &view; current; current = current->superview()) {
        y += top(*current);
        // Same correction as in screenViewX, for the vertical offset.
        if (auto scrollView = dynamic_cast<const UIScrollView*>(current))
            y -= scrollView->contentOffset().y;
    }
    return y;
}

CGRect screenFrame(const UIView& view)
{
    return CGRectMake(screenViewX(view), screenViewY(view), width(view), height(view));
}

CGPoint orientationCenter(const UIView& view)
{
    CGPoint center = view.center();
    // Swaps the axes in landscape: a centre of (100, 300) is reported as (300, 100).
    return qv_isLandscape() ? CGPointMake(center.y, center.x) : center;
}

void setOrientationCenter(UIView& view, CGPoint center)
{
    // The same swap as in orientationCenter, so a value read there and set here is unchanged as
    // long as the orientation is.
    view.setCenter(qv_isLandscape() ? CGPointMake(center.y, center.x) : center);
}

CGFloat orientationWidth(const UIView& view)
{
    return qv_isLandscape() ? height(view) : width(view);
}

CGFloat orientationHeight(const UIView& view)
{
    return qv_isLandscape() ? width(view) : height(view);
}

void removeAllSubviews(UIView& view)
{
    // The list is read again on each round because every removal shortens it; a loop over its
    // elements would run on a list that changes underneath.
    while (!view.subviews().empty())
        view.subviews().back()->removeFromSuperview();
}

std::shared_ptr<UIViewController> viewController(const UIView& view)
{
    // The search begins at the superview, so the view's own next responder isn't asked. A view
    // without a superview gives nullptr.
    for (UIView* current = view.superview(); current; current = current->superview()) {
        // In UIKit the next responder of a controller's root view is the controller itself, and
        // that of other views is their superview, so the nearest enclosing controller is found
        // first.
        if (auto* controller = dynamic_cast<UIViewController*>(current->nextResponder()))
            return std::static_pointer_cast<UIViewController>(controller->shared_from_this());
    }
    return nullptr;
}

std::shared_ptr<UIView> findFirstResponder(UIView& view)
{
    return findFirstResponderInView(view);
}

std::shared_ptr<UIView> findFirstResponderInView(UIView& topView)
{
    // shared_from_this needs the view to be owned by a shared_ptr already.
    if (topView.isFirstResponder())
        return std::static_pointer_cast<UIView>(topView.shared_from_this());
    // Depth first, in subview order: a subview's whole branch is searched before its next sibling,
    // and the first hit ends the search.
    for (const auto& subview : topView.subviews()) {
        if (subview->isFirstResponder())
            return subview;
        if (auto found = findFirstResponderInView(*subview))
            return found;
    }
    return nullptr;
}
