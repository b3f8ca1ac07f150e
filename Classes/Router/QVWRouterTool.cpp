/*
 * Finds the navigation controller the user is looking at and shows screens on it for route
 * handlers. A push or a presentation uses the controller named in the router parameters while it
 * is alive, and otherwise searches from the application's window downwards. When neither gives
 * one, nothing is shown and the caller is not told.
 */
#include "Router/QVWRouterTool.h"

#include "QVBluetoothUIKitFoundation/FoundationExtension/QVWRouteScheme.h"
#include "foundation/NSURL.h"
#include "uikit/UIApplication.h"
#include "uikit/UINavigationController.h"
#include "uikit/UITabBarController.h"
#include "uikit/UIWindow.h"

namespace {

// The application's own window: the first shown at the normal level (alerts and the like
// live above it).
UIWindow* applicationWindow()
{
    for (const auto& window : UIApplication::sharedApplication().windows()) {
        if (window->windowLevel() == UIWindowLevelNormal)
            return window.get();
    }
    return nullptr;
}

std::shared_ptr<UINavigationController> sharedNavigationController(UINavigationController* controller)
{
    // shared_from_this needs a controller that a shared_ptr already owns; it throws for one that
    // none owns.
    return controller ? std::static_pointer_cast<UINavigationController>(controller->shared_from_this()) : nullptr;
}

std::shared_ptr<UINavigationController> targetOf(const QVWRouterParameters& routerParameters)
{
    // The parameters hold only a weak reference, so a controller that has gone since counts as not
    // given.
    if (auto given = routerParameters.navigationVC.lock())
        return given;
    return QVWRouterTool::currentNC();
}

} // namespace

std::string QVWRouterTool::routerForSportsRecordViewController()
{
    return qvw_routeURL("showSportView");
}

std::string QVWRouterTool::routerForExerciseProgramViewController()
{
    return qvw_routeURL("showExerciseProgram");
}

std::shared_ptr<UINavigationController> QVWRouterTool::currentNC()
{
    UIWindow* window = applicationWindow();
    UIViewController* controller = window ? window->rootViewController().get() : nullptr;
    // Each turn goes one step closer to the visible screen. A tab bar showing a stack leads to the
    // stack, then to its top screen, whose navigationController is the result. An empty stack, no
    // selected tab, or a last screen outside any navigation controller gives nullptr.
    while (controller) {
        if (auto* tabBar = dynamic_cast<UITabBarController*>(controller)) {
            controller = tabBar->selectedViewController();
        } else if (auto* navigation = dynamic_cast<UINavigationController*>(controller)) {
            // A presented controller covers the stack, so it is followed before the top screen.
            controller = navigation->presentedViewController() ? navigation->presentedViewController() : navigation->topViewController();
        } else if (controller->presentedViewController()) {
            controller = controller->presentedViewController();
        } else {
            return sharedNavigationController(controller->navigationController());
        }
    }
    return nullptr;
}

void QVWRouterTool::pushToViewControllerWithRouterParameters(const QVWRouterParameters& routerParameters,
    const std::shared_ptr<UIViewController>& viewController)
{
    if (!viewController)
        return;
    // Set before the push, because UIKit consults it when the controller is pushed.
    viewController->setHidesBottomBarWhenPushed(true);
    if (auto navigation = targetOf(routerParameters))
        navigation->pushViewController(viewController, true);
}

void QVWRouterTool::presentToViewControllerWithRouterParameters(const QVWRouterParameters& routerParameters,
    const std::shared_ptr<UIViewController>& viewController)
{
    if (!viewController)
        return;
    viewController->setHidesBottomBarWhenPushed(true);
    // With a stack of its own, the presented screen can push further ones: currentNC then finds
    // this wrapper, not the controller underneath.
    auto wrapper = UINavigationController::initWithRootViewController(viewController);
    wrapper->setModalPresentationStyle(UIModalPresentationStyle::FullScreen);
    if (auto navigation = targetOf(routerParameters))
        navigation->presentViewController(wrapper, true, nullptr);
}

std::optional<std::map<std::string, std::string>> QVWRouterTool::parameterWithURL(const std::optional<NSURL>& url)
{
    if (!url)
        return std::nullopt;
    // A URL without usable items gives an empty map, which differs from the nullopt for no URL.
    // "?a=1&b&a=2" gives only a = "2".
    std::map<std::string, std::string> parameters;
    for (const auto& item : url->queryItems()) {
        if (!item.name.empty() && item.value)
            parameters[item.name] = *item.value;
    }
    return parameters;
}

void QVWRouterTool::tabBarController(UITabBarController*, std::size_t)
{
}
