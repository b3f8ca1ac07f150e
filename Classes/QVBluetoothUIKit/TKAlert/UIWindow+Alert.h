#pragma once

#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

// The controllers of a window that decide rotation and the status bar, so that a window above
// it can defer to them.

// The root controller, then what it presents, and so on to the last; null without a root.
UIViewController* currentViewController(const UIWindow& window);
// From currentViewController down the status-bar style (hidden) child controllers.
UIViewController* viewControllerForStatusBarStyle(const UIWindow& window);
UIViewController* viewControllerForStatusBarHidden(const UIWindow& window);
