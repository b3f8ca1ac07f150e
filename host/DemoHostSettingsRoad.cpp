/*
 * Visits four setting screens in turn, each pushed onto the navigation stack by its class name.
 * run() opens the wristband's detail screen once and hands it to the steps as the place to come
 * back to. A step pushes its screen, works it or just shows it, takes a picture and returns to the
 * detail screen. It answers nullopt when all went well, or a sentence that ends the run. The
 * detail screen has to be on top whenever a step begins, because the pushed screen takes its
 * device from there.
 */
#include "DemoHostSettingsRoad.h"

#include "DemoPacer.h"
#include "DemoTexts.h"

#include "BaseViewController/JXDeviceManagerViewController.h"
#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "DeviceSetting/HrSection/JXHrSectionViewController.h"
#include "DeviceSetting/Swiming/JXSwimingViewController.h"
#include "JXBluetooth/JXK7SettingHRSectionData.h"
#include "JXBluetooth/JXK7SettingLanguageData.h"
#include "JXBluetooth/JXK7SettingSwimParamsData.h"
#include "runtime/ClassRegistry.h"
#include "uikit/UINavigationController.h"

namespace {

// The pool's wheel opens at 2 m and goes on in steps of 2 m: a 50 m pool.
constexpr long kPoolRow = (50 - 2) / 2;
// The sport types belong to no setting of the wristband.
constexpr std::uint32_t kNoSetting = 0;

}

// The picture is passed on without a move, since both the base class and m_screens need it.
// m_finger comes from the base class and so exists before m_devices is built on it.
DemoHostSettingsRoad::DemoHostSettingsRoad(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture,
    const std::string& wristbandMac)
    : DemoRoad(pacer, window, navigation, picture)
    , m_wristbandMac(wristbandMac)
    , m_devices(m_finger)
    , m_screens(pacer, window, navigation, picture, wristbandMac)
{
}

UIViewController* DemoHostSettingsRoad::pushSettingScreen(const std::string& className, std::uint32_t settingType) const
{
    // Looking at the table registers the setting screens' names.
    JXBaseDeviceInfoViewController::settingScreenClassTable();
    // Read before the push, while the detail screen is still the top one; afterwards the top would
    // be the new screen.
    auto* detail = dynamic_cast<JXBaseDeviceInfoViewController*>(m_finger.top());
    // An unknown name gives no class, and a class that is no JXDeviceManagerViewController fails
    // the cast; both end in the null return below.
    const ClassInfo* screenClass = NSClassFromString(className);
    auto screen = screenClass ? std::dynamic_pointer_cast<JXDeviceManagerViewController>(screenClass->make()) : nullptr;
    if (!detail || !screen)
        return nullptr;
    // Device and setting type go in before the push, so the screen has both by the time it
    // appears.
    screen->setDevice(detail->device());
    screen->setSettingType(settingType);
    m_navigation.pushViewController(screen, true);
    // Null here can also mean that the screen was pushed but did not come to rest in time. The
    // caller's failure then leads run() back to the detail screen.
    if (!m_pacer.waitFor([&] { return m_finger.top() == screen.get(); }, Finger::kScreenWait) || !m_finger.waitForStill())
        return nullptr;
    // The navigation stack keeps the screen alive once the local pointer is gone, so callers may
    // use the result only until they go back.
    return screen.get();
}

std::optional<std::string> DemoHostSettingsRoad::language(const UIViewController* detail) const
{
    // A list where a tap sends the new choice.
    auto* language = pushSettingScreen("JXLanguageSettingViewController", JXK7SettingLanguageData::kSettingType);
    if (!language)
        return "the framework has no language screen";
    // The order matters: the choice is changed first, and only then is there a result to read. Any
    // text other than this one counts as a failure.
    if (!m_screens.changeOneValue(*language) || m_screens.sendResult(*language) != "设置成功")
        return "the wristband's language did not change";
    picture("Wristband language", "The host opens the wristband's language; a tap on the user's own language sends it");
    if (!m_finger.backTo(detail))
        return "no way back from the language screen";
    return std::nullopt;
}

std::optional<std::string> DemoHostSettingsRoad::poolLength(const UIViewController* detail) const
{
    // Its row's wheel, sent on confirm.
    auto* pool = dynamic_cast<JXSwimingViewController*>(pushSettingScreen("JXSwimingViewController", JXK7SettingSwimParamsData::kSettingType));
    if (!pool)
        return "the framework has no pool-length screen";
    // kPoolRow is (50 - 2) / 2 = 24: row 0 reads 2 m, and 24 steps of 2 m further the wheel reads
    // 50 m. The 0 before it picks the table's row.
    if (!m_screens.turnRowWheel(*pool, *pool->tableView(), 0, kPoolRow, "Pool length: wheel", "The pool length's row opens its wheel; a drag chooses a 50 m pool")
        || m_screens.sendResult(*pool) != "设置成功")
        return "the pool length was not sent";
    picture("Pool length", "The host opens the pool length for swim tracking; the new length is sent");
    if (!m_finger.backTo(detail))
        return "no way back from the pool length";
    return std::nullopt;
}

std::optional<std::string> DemoHostSettingsRoad::heartRateZones(const UIViewController* detail) const
{
    // The age on its wheel, the zones below.
    auto* zones = dynamic_cast<JXHrSectionViewController*>(pushSettingScreen("JXHrSectionViewController", JXK7SettingHRSectionData::kSettingType));
    if (!zones)
        return "the framework has no heart-rate zone screen";
    picture("Heart-rate zones", "The host opens the heart-rate zones: the user's age and three zones");
    // Only the turning of the wheel is checked here; unlike the language and the pool length, no
    // send result is awaited.
    if (!m_screens.turnRowWheel(*zones, *zones->tableView(), JXHrSectionViewController::kAgeRow, 2, "Heart-rate zones: age wheel",
            "The age row opens its wheel; the zones follow the age"))
        return "the age wheel of the heart-rate zones did not open";
    if (!m_finger.backTo(detail))
        return "no way back from the heart-rate zones";
    return std::nullopt;
}

std::optional<std::string> DemoHostSettingsRoad::sportTypes(const UIViewController* detail) const
{
    // Just shown and left again, so the returned pointer serves only as the sign that the screen
    // came.
    if (!pushSettingScreen("JXSportTypeViewController", kNoSetting))
        return "the framework has no sport-type screen";
    picture("Sport types", "The host opens the sport types");
    if (!m_finger.backTo(detail))
        return "no way back from the sport types";
    return std::nullopt;
}

DemoOutcome DemoHostSettingsRoad::run()
{
    auto* detail = m_devices.showDetail(m_wristbandMac);
    if (!detail)
        return { false, "the wristband's detail screen did not open" };
    using Screen = std::optional<std::string> (DemoHostSettingsRoad::*)(const UIViewController*) const;
    // The order here is the order of the visits. The names appear only in the success text;
    // failures bring their own sentence.
    static constexpr std::pair<const char*, Screen> kScreens[] = {
        { "language", &DemoHostSettingsRoad::language },
        { "pool length", &DemoHostSettingsRoad::poolLength },
        { "heart-rate zones", &DemoHostSettingsRoad::heartRateZones },
        { "sport types", &DemoHostSettingsRoad::sportTypes },
    };
    std::vector<std::string> shown;
    for (const auto& [name, open] : kScreens) {
        if (auto failure = (this->*open)(detail)) {
            // The failed step may have left its screen open. The result of going back is ignored,
            // as the run has failed already and reports the step's reason.
            m_finger.backTo(detail);
            return { false, *failure };
        }
        shown.push_back(name);
    }
    return { true, joined(shown) + " opened by the host" };
}
