/*
 * Walks controller links from a window's root: first along presentations, then along the children
 * named for the status bar. Style and hidden are walked separately, since each can lead to a
 * different controller.
 */
#include "QVBluetoothUIKit/TKAlert/UIWindow+Alert.h"

UIViewController* currentViewController(const UIWindow& window)
{
    UIViewController* controller = window.rootViewController().get();
    // Moves only to a non-null controller, so the result is null just when the root is.
    while (controller && controller->presentedViewController())
        controller = controller->presentedViewController();
    return controller;
}

UIViewController* viewControllerForStatusBarStyle(const UIWindow& window)
{
    UIViewController* controller = currentViewController(window);
    while (controller && controller->childViewControllerForStatusBarStyle())
        controller = controller->childViewControllerForStatusBarStyle();
    return controller;
}

UIViewController* viewControllerForStatusBarHidden(const UIWindow& window)
{
    UIViewController* controller = currentViewController(window);
    while (controller && controller->childViewControllerForStatusBarHidden())
        controller = controller->childViewControllerForStatusBarHidden();
    return controller;
}
