/*
 * Holds a list of child controllers and the index of the one on show, and builds its tab bar on
 * demand. The index is the single record of the selection: the selected controller, status bar
 * choices and bar visibility are worked out from it when asked. Selecting by controller is turned
 * into selecting by index.
 */
#pragma once

#include "UIViewController.h"

#include <memory>
#include <vector>

class UITabBar;

// Shows one of its controllers at a time above a tab bar. The bar hides while the selected
// navigation stack holds a controller that asks for it.
class UITabBarController : public UIViewController {
public:
    static std::shared_ptr<UITabBarController> make() { return std::make_shared<UITabBarController>(); }
    UITabBarController() = default;

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return m_controllers; }
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers);
    UIViewController* selectedViewController() const;
    // A controller that isn't in the list is ignored.
    void setSelectedViewController(const UIViewController* controller);
    std::size_t selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(std::size_t index);
    // Creates the bar on the first call, so it can be set up before the view is loaded.
    const std::shared_ptr<UITabBar>& tabBar();
    bool isTabBarHidden() const;

    void loadView() override;
    UIViewController* childViewControllerForStatusBarStyle() const override { return selectedViewController(); }
    UIViewController* childViewControllerForStatusBarHidden() const override { return selectedViewController(); }

protected:
    std::vector<UIViewController*> childViewControllersForAppearance() const override;

private:
    // Runs whenever the container lays out; does nothing without a loaded view.
    void layoutChildren();
    void showSelected(UIViewController* previous);

    std::vector<std::shared_ptr<UIViewController>> m_controllers;
    // May be 0 with an empty list, so it has to be checked against the size before use.
    std::size_t m_selectedIndex { 0 };
    std::shared_ptr<UITabBar> m_tabBar;
};
