#pragma once

#include "uikit/UIView.h"
#include "uikit/UIViewController.h"

#include <memory>

// Frame accessors and view-tree searches.

CGFloat left(const UIView& view);
CGFloat top(const UIView& view);
CGFloat width(const UIView& view);
CGFloat height(const UIView& view);
CGFloat right(const UIView& view);
CGFloat bottom(const UIView& view);
CGFloat centerX(const UIView& view);
CGFloat centerY(const UIView& view);
void setLeft(UIView& view, CGFloat left);
void setTop(UIView& view, CGFloat top);
void setWidth(UIView& view, CGFloat width);
void setHeight(UIView& view, CGFloat height);
// Moves the view so that its right edge is there, keeping its width.
void setRight(UIView& view, CGFloat right);
void setBottom(UIView& view, CGFloat bottom);
void setCenterX(UIView& view, CGFloat centerX);
void setCenterY(UIView& view, CGFloat centerY);
CGPoint origin(const UIView& view);
void setOrigin(UIView& view, CGPoint origin);
CGSize size(const UIView& view);
void setSize(UIView& view, CGSize size);

// The sums of the view's and its superviews' left (top) edges.
CGFloat ttScreenX(const UIView& view);
CGFloat ttScreenY(const UIView& view);
// As above, less the content offset of every scroll view on the way, the view itself included.
CGFloat screenViewX(const UIView& view);
CGFloat screenViewY(const UIView& view);
CGRect screenFrame(const UIView& view);

// Center, width and height with x and y exchanged while the interface is landscape.
CGPoint orientationCenter(const UIView& view);
void setOrientationCenter(UIView& view, CGPoint center);
CGFloat orientationWidth(const UIView& view);
CGFloat orientationHeight(const UIView& view);

// The view or its first descendant (depth first, subviews in order) of the class.
template<typename T>
std::shared_ptr<T> descendantOrSelfWithClass(UIView& view)
{
    if (auto self = std::dynamic_pointer_cast<T>(view.shared_from_this()))
        return self;
    for (const auto& subview : view.subviews()) {
        if (auto found = descendantOrSelfWithClass<T>(*subview))
            return found;
    }
    return nullptr;
}

// The view or its nearest superview of the class.
template<typename T>
std::shared_ptr<T> ancestorOrSelfWithClass(UIView& view)
{
    for (UIView* current = &view; current; current = current->superview()) {
        if (auto found = std::dynamic_pointer_cast<T>(current->shared_from_this()))
            return found;
    }
    return nullptr;
}

void removeAllSubviews(UIView& view);
// The controller of the nearest view above this one that is a controller's root view; a
// controller's own root view therefore answers the controller that contains that controller.
std::shared_ptr<UIViewController> viewController(const UIView& view);
std::shared_ptr<UIView> findFirstResponder(UIView& view);
std::shared_ptr<UIView> findFirstResponderInView(UIView& topView);
