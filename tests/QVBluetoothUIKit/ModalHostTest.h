#pragma once

#include "ScreenArtifacts.h"
#include "graphics/UIColor.h"
#include "support/VirtualClock.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <memory>

// A key window whose plain root screen presents the sheet under test, on a screen of the size
// asked for, on the virtual clock.
class ModalHostTest : public testing::Test {
protected:
    void SetUp() override { show(CGSizeMake(375, 667)); }

    void show(CGSize screen)
    {
        size.reset();
        size = std::make_unique<ScreenSize>(screen);
        window = UIWindow::make();
        root = UIViewController::make();
        root->view()->setBackgroundColor(UIColor::colorWithWhite(0.85, 1));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }

    VirtualClock clock;
    std::unique_ptr<ScreenSize> size;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> root;
};
