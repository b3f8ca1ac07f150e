#pragma once

#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"

#include <memory>

class UIView;
class UIViewController;

// Manages one presentation: the container view the presented view lives in, its frame, and
// the chrome around it (dimming). Subclasses override the hooks.
class UIPresentationController : public NSObject {
public:
    UIPresentationController(const std::shared_ptr<UIViewController>& presentedViewController,
        const std::shared_ptr<UIViewController>& presentingViewController);

    UIViewController* presentedViewController() const { return m_presented.lock().get(); }
    UIViewController* presentingViewController() const { return m_presenting.lock().get(); }
    // Set while presented: a view filling the window above the presenter.
    UIView* containerView() const { return m_containerView.get(); }
    UIView* presentedView() const;

    virtual CGRect frameOfPresentedViewInContainerView() const;
    virtual void presentationTransitionWillBegin() { }
    virtual void presentationTransitionDidEnd(bool) { }
    virtual void dismissalTransitionWillBegin() { }
    virtual void dismissalTransitionDidEnd(bool) { }
    virtual void containerViewWillLayoutSubviews() { }
    virtual void containerViewDidLayoutSubviews() { }
    // Full-screen presentations take the presenter's view out of the window once shown.
    virtual bool shouldRemovePresentersView() const;
    virtual bool shouldPresentInFullscreen() const { return true; }

    // The presentation machinery's side.
    void setContainerView(std::shared_ptr<UIView> view) { m_containerView = std::move(view); }
    const std::shared_ptr<UIView>& containerViewRef() const { return m_containerView; }

private:
    std::weak_ptr<UIViewController> m_presented;
    std::weak_ptr<UIViewController> m_presenting;
    std::shared_ptr<UIView> m_containerView;
};
