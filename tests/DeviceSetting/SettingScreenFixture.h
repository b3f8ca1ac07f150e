#pragma once

#include "DeviceScreens/DeviceScreenFixture.h"
#include "DeviceSetting/Base/JXBaseSettingViewController.h"
#include "DeviceSetting/DeviceSettingClasses.h"
#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPickerViewController.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVSettingUtil.h"
#include "runtime/ClassRegistry.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIButton.h"
#include "uikit/UIPickerView.h"
#include "uikit/UIScrollView.h"
#include "uikit/UITableView.h"

#include <optional>
#include <string>

// A bound wristband, simulated and connected, whose setting screens a test opens by name as the
// device detail screen does, drives with taps and wheel turns, and checks against what the
// device received, what the hub stored and what reached the server.
class SettingScreenTest : public DeviceScreenTest {
protected:
    static constexpr const char* kMac = "C4:00:00:00:29:01";

    void SetUp() override
    {
        DeviceScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        registerDeviceSettingClasses();
        deviceId = boundDevice(kMac, "4", "QV657-B");
        JXVirtualDeviceConfig config;
        config.deviceType = 1;
        config.mac = kMac;
        config.modelName = "QV657-B";
        ASSERT_TRUE(JXSimulator::addDevice(config));
        device = hubDevice(deviceId);
        ASSERT_TRUE(device);
        push(UIViewController::make());
    }

    // As if the device had accepted the setting earlier.
    void store(const QVSettingUtil::Setting& setting) { QVSettingUtil::saveSettingData(*setting, deviceId); }

    QVSettingUtil::SettingData stored(unsigned code) { return hub->getSettingDataWithDeviceId(deviceId, code); }

    template<typename T>
    std::shared_ptr<T> storedOne(unsigned code)
    {
        auto data = stored(code);
        auto* one = std::get_if<QVSettingUtil::Setting>(&data);
        return one ? std::dynamic_pointer_cast<T>(*one) : nullptr;
    }

    std::vector<std::shared_ptr<JXDeviceSettingProtocol>> written() { return JXSimulator::writtenSettings(kMac); }

    // The screen of the code, made by its class name and pushed like the detail screen does.
    // An opener may hand the screen its object; otherwise the screen reads the store.
    template<typename T = JXDeviceManagerViewController>
    std::shared_ptr<T> open(unsigned code, const std::optional<std::string>& className = std::nullopt,
        const QVSettingUtil::SettingData& preset = {})
    {
        std::string name = className.value_or("");
        if (!className) {
            const auto& table = JXBaseDeviceInfoViewController::settingScreenClassTable();
            auto entry = table.find(code);
            EXPECT_NE(entry, table.end()) << code;
            name = entry == table.end() ? "" : entry->second;
        }
        const ClassInfo* screenClass = NSClassFromString(name);
        EXPECT_TRUE(screenClass) << name;
        auto screen = std::dynamic_pointer_cast<T>(screenClass ? screenClass->make() : nullptr);
        EXPECT_TRUE(screen) << name;
        if (!screen)
            return nullptr;
        screen->setDevice(device);
        screen->setSettingType(code);
        if (!std::holds_alternative<std::monostate>(preset))
            if (auto* setting = dynamic_cast<JXBaseSettingViewController*>(screen.get()))
                setting->setData(preset);
        navigation->pushViewController(screen, true);
        run(0.6);
        return screen;
    }

    std::shared_ptr<UITableViewCell> cellAt(UITableView& table, NSIndexPath path)
    {
        table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::None, false);
        window->layoutIfNeeded();
        return table.cellForRowAtIndexPath(path);
    }

    void tapRow(UITableView& table, NSIndexPath path)
    {
        ASSERT_TRUE(finger().tapRow(table, path)) << path.section << "," << path.row;
        run(0.1);
    }

    // Waits for the hint that ends a send, and for it to go; the hint's text.
    std::string sendResult(UIViewController& screen)
    {
        std::string hint;
        settle([&] {
            for (const char* text : { "设置成功", "设置失败" })
                if (showsText(*screen.view(), text))
                    hint = text;
            return !hint.empty();
        });
        settle([&] { return hint.empty() || !showsText(*screen.view(), hint); });
        run(0.5);
        return hint;
    }

    // The content the server holds for the device's setting of that code, once it matches.
    bool serverHolds(unsigned code, const Value& json)
    {
        auto settingClass = QVSettingUtil::settingClassNameWithType(code).value_or("?");
        Value last;
        bool found = settle([&] {
            for (const auto& row : server.store().deviceSettings(deviceId)) {
                if (row.value("settingClass", "") != settingClass)
                    continue;
                last = nlohmann::json::parse(row.value("content", ""), nullptr, false);
                if (last == json)
                    return true;
            }
            return false;
        });
        EXPECT_TRUE(found) << settingClass << " holds " << last.dump() << ", expected " << json.dump();
        return found;
    }

    JXSetPickerViewController* sheet(UIViewController& screen)
    {
        return dynamic_cast<JXSetPickerViewController*>(screen.presentedViewController());
    }

    // Turns each wheel of the open sheet by that many rows from where it stands, then confirms.
    void pick(UIViewController& screen, const std::vector<long>& turns)
    {
        auto* picker = sheet(screen);
        ASSERT_NE(picker, nullptr);
        for (std::size_t column = 0; column < turns.size(); ++column) {
            auto* wheel = dynamic_cast<UIScrollView*>(picker->pickerView()->subviews()[column].get());
            ASSERT_NE(wheel, nullptr);
            if (turns[column] != 0)
                TouchInjector::turnWheel(*wheel, turns[column], JXSetPickerViewController::kRowHeight);
        }
        ASSERT_TRUE(TouchInjector::tapView(*picker->sureBtn()));
        run(0.6);
    }

    std::string deviceId;
    std::shared_ptr<QVDevice> device;
};
