#pragma once

#include "QVBluetoothUIKit/ScreenArtifacts.h"
#include "QVDeviceManager/DeviceFlowFixture.h"
#include "uikit/Finger.h"
#include "uikit/TouchInjector.h"
#include "uikit/UINavigationController.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "uikit/VisibleTexts.h"

#include <algorithm>
#include <string>
#include <vector>

// The hub with a logged-in user against the maker server and the simulated devices, and a host
// window with a navigation controller on a 375 x 667 screen, on the virtual clock.
class DeviceScreenTest : public DeviceFlowTest {
protected:
    void SetUp() override
    {
        DeviceFlowTest::SetUp();
        if (HasFatalFailure())
            return;
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 667));
        window = UIWindow::make(UIScreen::mainScreen().bounds());
        navigation = UINavigationController::make();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        window->setHidden(true);
        DeviceFlowTest::TearDown();
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 667));
    }

    // A device the server knows, bound to the user through the hub; its id.
    std::string boundDevice(const std::string& mac, const std::string& productTypeCode, const std::string& model)
    {
        auto deviceId = serverDevice(mac, productTypeCode, model);
        auto pulledBefore = lastPullMark(userId);
        std::optional<int> code;
        hub->bindDeviceWithDeviceId(deviceId, std::to_string(userId), [&](int answer, const std::string&, const auto&, const auto&) { code = answer; });
        EXPECT_TRUE(settle([&] { return code.has_value(); }));
        EXPECT_EQ(code.value_or(0), 200);
        EXPECT_TRUE(settlePullAfter(userId, pulledBefore));
        return deviceId;
    }

    std::shared_ptr<QVDevice> hubDevice(const std::string& deviceId)
    {
        for (const auto& device : hub->getBoundDevices().value_or(std::vector<std::shared_ptr<QVDevice>> {}))
            if (device->id() == deviceId)
                return device;
        return nullptr;
    }

    // Lets animations, the main queue and the simulated world run for that long of virtual time.
    void run(double seconds)
    {
        EXPECT_TRUE(time.pass(seconds));
        window->layoutIfNeeded();
    }

    void push(const std::shared_ptr<UIViewController>& screen)
    {
        if (navigation->viewControllers().empty())
            navigation->setViewControllers({ screen }, false);
        else
            navigation->pushViewController(screen, false);
        run(0.5);
    }

    UIViewController* top() const { return navigation->topViewController(); }

    // A finger on the host window's screens, waiting on the simulated world's clock.
    Finger finger() const
    {
        return Finger(*window, *navigation, [this](const std::function<bool()>& done, double seconds) {
            const double end = clock.now() + seconds;
            time.until([&] { return done() || clock.now() >= end; });
            return done();
        });
    }

    // The host window again, on a phone of that size, with an empty navigation stack.
    void useScreen(CGSize size)
    {
        window->setHidden(true);
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, size.width, size.height));
        window = UIWindow::make(UIScreen::mainScreen().bounds());
        navigation = UINavigationController::make();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    static std::string sizeName(CGSize size)
    {
        return std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height));
    }

    // Written beside the test program, for a person to look at.
    void render(const std::string& name)
    {
        window->layoutIfNeeded();
        EXPECT_TRUE(writeScreenPNG(*window, name + ".png"));
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
};
