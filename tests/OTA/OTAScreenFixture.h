#pragma once

#include "DeviceScreens/DeviceScreenFixture.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIUIConfig.h"
#include "OTA/QVWOTAAppearance.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "foundation/Data.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"
#include "network/ReachabilityOverride.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"

#include <string>

// A logged-in user with bound wristbands that the simulated world keeps connected, firmware
// offers on the maker server, and pictures of every window on screen, alerts included.
class OTAScreenTest : public DeviceScreenTest {
protected:
    void SetUp() override
    {
        DeviceScreenTest::SetUp();
        QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("zh-Hans");
    }

    void TearDown() override
    {
        ReachabilityOverride::clear();
        TKAlertManager::cancelAllAlertsAnimated(false);
        run(1.5);
        DeviceScreenTest::TearDown();
    }

    // A wristband of the model bound to the user, connected, on that firmware.
    std::shared_ptr<QVDevice> connectedBand(const std::string& mac, const std::string& model, const std::string& firmware)
    {
        // As the maker registered it, with the versions the firmware check sends.
        auto row = server.store().putDevice({ { "mac", mac }, { "broadcastId", "" }, { "productTypeCode", "4" }, { "model", model },
            { "name", "Rondel " + model }, { "qrcode", "QR-" + mac }, { "hardwareVersion", "H1.0" }, { "softwareVersion", firmware } });
        std::string deviceId = row["id"].get<std::string>();
        std::optional<int> bound;
        hub->bindDeviceWithDeviceId(deviceId, std::to_string(userId), [&](int answer, const std::string&, const auto&, const auto&) { bound = answer; });
        EXPECT_TRUE(settle([&] { return bound.has_value(); }));
        EXPECT_EQ(bound.value_or(0), 200);
        JXVirtualDeviceConfig config;
        config.deviceType = 1;
        config.mac = mac;
        config.modelName = model;
        config.firmwareVersion = firmware;
        config.deviceId = deviceId;
        EXPECT_TRUE(JXSimulator::addDevice(config));
        // The binding's own refresh lands first, so it cannot undo the choice below.
        pull();
        // The hub keeps the active wristband connected.
        std::optional<int> made;
        hub->setActiveDevice(deviceId, [&](int code, const std::string&) { made = code; });
        EXPECT_TRUE(settle([&] { return made.has_value(); }));
        EXPECT_TRUE(settle([&] {
            auto device = hubDevice(deviceId);
            return device && device->connectStatus() == 2;
        }));
        return hubDevice(deviceId);
    }

    // Offers the version for the model on the server; the firmware data dictionary of it.
    Value offer(const std::string& model, const std::string& version, const std::string& describe)
    {
        std::string fileName = model + "-" + version + ".bin";
        EXPECT_TRUE(server.addFirmware({ model, "", version, describe, fileName }, std::string(64 * 1024, '\x5A')));
        return Value { { "softwareVersion", version }, { "describe", describe }, { "fileUrl", server.httpsUrl() + "/firmware/" + fileName } };
    }

    static std::shared_ptr<TKAlertViewController> alert() { return TKAlertManager::topMostAlert(); }

    bool tapAlertButton(long index)
    {
        auto shown = alert();
        auto button = shown ? shown->buttonForIndex(index) : nullptr;
        bool tapped = button && TouchInjector::tapView(*button);
        run(1.5);
        return tapped;
    }

    bool tap(const std::shared_ptr<UIView>& view)
    {
        bool tapped = view && TouchInjector::tapView(*view);
        run(0.6);
        return tapped;
    }

    void renderScreen(const std::string& name)
    {
        window->layoutIfNeeded();
        EXPECT_TRUE(writeShownWindowsPNG(name + ".png"));
    }

};
