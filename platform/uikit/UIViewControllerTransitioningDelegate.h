/*
 * Lets an object supply its own animators and presentation controller for a presentation; each
 * default returns null, so an implementer overrides just the methods it needs.
 */
#pragma once

#include <memory>

// Forward declarations are enough, as the defaults only return empty shared pointers or take
// references.
class UIPresentationController;
class UIViewController;
class UIViewControllerAnimatedTransitioning;

// Supplies the objects of a custom presentation; every method is optional, null meaning the
// platform's own.
class UIViewControllerTransitioningDelegate {
public:
    virtual ~UIViewControllerTransitioningDelegate() = default;
    virtual std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForPresentedController(
        UIViewController&, UIViewController&, UIViewController&) { return nullptr; }
    virtual std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForDismissedController(UIViewController&) { return nullptr; }
    virtual std::shared_ptr<UIPresentationController> presentationControllerForPresentedViewController(
        const std::shared_ptr<UIViewController>&, const std::shared_ptr<UIViewController>&, UIViewController*) { return nullptr; }
};
