#pragma once

#include "Router/QVWRouterParameters.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class NSURL;
class UINavigationController;
class UITabBarController;
class UIViewController;

// Helpers of route handlers and the facade: the navigation controller on top of the host's
// window, and pushing or presenting a screen there. Main thread only.
class QVWRouterTool {
public:
    static std::string routerForSportsRecordViewController();
    static std::string routerForExerciseProgramViewController();

    // Walks from the application window's root through tab bars, navigation stacks and
    // presented controllers; nullptr when there is none.
    static std::shared_ptr<UINavigationController> currentNC();
    // Pushes (animated, hiding the bottom bar) on the parameters' navigationVC, else on currentNC.
    static void pushToViewControllerWithRouterParameters(const QVWRouterParameters& routerParameters,
        const std::shared_ptr<UIViewController>& viewController);
    // Presents full screen inside a new navigation controller, from the same place.
    static void presentToViewControllerWithRouterParameters(const QVWRouterParameters& routerParameters,
        const std::shared_ptr<UIViewController>& viewController);
    // The query items by name; the later of two of a name wins; items without a value are
    // left out.
    static std::optional<std::map<std::string, std::string>> parameterWithURL(const std::optional<NSURL>& url);
    static void tabBarController(UITabBarController* tabBarController, std::size_t selectIndex);
};
