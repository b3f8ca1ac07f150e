/*
 * Walks the setting rows of a wristband's detail screen, changes one value behind each and judges
 * the change by two signs together: the hint on screen and the count of settings the wristband has
 * taken. run() opens the detail screen, sends the rows with a usable screen class through
 * changeRow(), and then has refusedWrite() try a write that must fail. The rows' results gather in
 * m_changed and m_failed, from which run() builds its outcome. Each row has to end on the detail
 * screen again, because the next tap goes to that screen's table; otherwise run() stops.
 */
#include "DemoSettingsRoad.h"

#include "DemoPacer.h"
#include "DemoTexts.h"

#include "BaseView/JXBaseSetCellModel.h"
#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "DeviceSetting/DialSet/JXDialSetViewController.h"
#include "DeviceSetting/EventToRemind/JXEventToRemindViewController.h"
#include "JXBluetooth/JXK7SettingCustomScreenData.h"
#include "JXBluetooth/JXK7SettingCustomSportHRSectionReminderData.h"
#include "JXBluetooth/JXK7SettingDialTypeData.h"
#include "JXBluetooth/JXK7SettingEncourageTargetData.h"
#include "JXBluetooth/JXK7SettingEventRemindData.h"
#include "JXBluetooth/JXK7SettingLanguageData.h"
#include "JXBluetooth/JXK7SettingMessageReminderData.h"
#include "JXBluetooth/JXK7SettingNightModeData.h"
#include "JXBluetooth/JXK7SettingNoDisturbData.h"
#include "JXBluetooth/JXK7SettingScreenDirectionData.h"
#include "JXBluetooth/JXK7SettingSmartHRDetectionData.h"
#include "JXBluetooth/JXK7SettingSwimParamsData.h"
#include "JXBluetooth/JXK7SettingTimeModeData.h"
#include "JXBluetooth/JXK7SettingUnitData.h"
#include "JXBluetooth/JXK7SettingWristHabitData.h"
#include "JXBluetooth/JXSimulator.h"
#include "QVDeviceManager/Interface/DB/QVSettingCatalog.h"
#include "runtime/ClassRegistry.h"
#include "uikit/TouchInjector.h"
#include "uikit/UISwitch.h"
#include "uikit/UITableView.h"

#include <map>

namespace {

// What a user calls the setting screen of a setting type.
std::string settingScreenName(std::uint32_t settingType)
{
    static const std::map<std::uint32_t, const char*> kNames {
        { JXK7SettingSmartHRDetectionData::kSettingType, "Heart-rate monitoring" }, { JXK7SettingNightModeData::kSettingType, "Night mode" },
        { JXK7SettingUnitData::kSettingType, "Units" }, { JXK7SettingTimeModeData::kSettingType, "Time format" },
        { JXK7SettingWristHabitData::kSettingType, "Wearing hand" }, { JXK7SettingScreenDirectionData::kSettingType, "Screen orientation" },
        { JXK7SettingCustomScreenData::kSettingType, "Screen pages" }, { JXK7SettingDialTypeData::kSettingType, "Watch face" },
        { JXK7SettingEventRemindData::kSettingType, "Alarms" }, { JXK7SettingEncourageTargetData::kSettingType, "Daily goal" },
        { QVSettingCatalog::kWeatherSetting, "Weather" }, { JXK7SettingCustomSportHRSectionReminderData::kSettingType, "Heart-rate warning" },
        { JXK7SettingLanguageData::kSettingType, "Language" }, { JXK7SettingSwimParamsData::kSettingType, "Pool length" },
        { JXK7SettingNoDisturbData::kSettingType, "Do not disturb" }, { JXK7SettingMessageReminderData::kSettingType, "Message reminders" },
        { QVSettingCatalog::kScaleUnitSetting, "Scale units" },
    };
    // A type the table lacks still gets a title made from its number, so a new setting row needs
    // no entry here to be pictured.
    auto found = kNames.find(settingType);
    return found != kNames.end() ? found->second : "Setting " + std::to_string(settingType);
}

// How far back a change may have gone: the setting screen, an editor, a sheet.
constexpr int kDeepestChange = 3;

}

// The base class is built before the members, so its m_finger is ready when m_devices takes it.
DemoSettingsRoad::DemoSettingsRoad(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture, const std::string& wristbandMac)
    : DemoRoad(pacer, window, navigation, picture)
    , m_wristbandMac(wristbandMac)
    , m_devices(m_finger)
    , m_screens(pacer, window, navigation, picture, wristbandMac)
{
}

// The return value tells only whether the walk can go on from the detail screen; how the change
// itself went is in m_changed and m_failed. A row that opened no screen also gives false.
bool DemoSettingsRoad::changeRow(JXBaseDeviceInfoViewController& detail, std::size_t row)
{
    // The name and title are copied before the tap, so the reports below don't depend on the row's
    // model once another screen is open.
    const auto& model = *detail.dataSourceAry()[row];
    const std::string name = model.titleStr;
    const std::string title = settingScreenName(static_cast<std::uint32_t>(model.setType));
    if (!m_finger.tapRow(*detail.tableView(), { 0, static_cast<long>(row) }) || !m_pacer.waitFor([&] { return m_finger.top() != &detail; }, Finger::kScreenWait)
        || !m_finger.waitForStill()) {
        m_failed.push_back(name + " (the row opened nothing)");
        return false;
    }
    auto* screen = m_finger.top();
    // Taken before the change, so that a higher count afterwards proves a new write.
    const std::size_t before = m_screens.written();
    auto* dials = dynamic_cast<JXDialSetViewController*>(screen);
    if (dials && dials->modelAry().size() < 2) {
        // This wristband offers no other face.
        picture(title, "The detail screen's row \"" + name + "\"");
        // An entry in m_failed would turn run()'s outcome to false; a wristband with a single face
        // is no failure, so the row goes here.
        m_changed.push_back(name + " (no other face to choose)");
    } else if (!m_screens.changeOneValue(*screen)) {
        m_failed.push_back(name + " (nothing to change)");
    } else {
        // The top screen is asked for again, since the change may have left another one on top
        // than the one the row opened.
        const auto hint = m_screens.sendResult(*m_finger.top());
        settle(0.2);
        picture(title, "The detail screen's row \"" + name + "\": one value changed and sent");
        // Read before alarmsToTheLimit(), whose added alarms could raise the count too and hide a
        // first change that never arrived.
        const bool written = m_screens.written() > before;
        // A failure here adds its own entry, so an alarm row can stand in both m_changed and
        // m_failed.
        if (auto* alarms = dynamic_cast<JXEventToRemindViewController*>(screen); alarms && !m_screens.alarmsToTheLimit(*alarms))
            m_failed.push_back(name + " (the alarm limit or the swipe to delete)");
        // Neither sign is enough alone. A success hint without a new write lands in m_failed with
        // the hint as its reason, "(设置成功)"; an empty hint is reported as "(no answer)".
        if (hint == "设置成功" && written)
            m_changed.push_back(name);
        else
            m_failed.push_back(name + " (" + (hint.empty() ? "no answer" : hint) + ")");
    }
    settle(0.8);
    // Back to the detail screen, however deep the change went.
    for (int screens = 0; screens < kDeepestChange && m_finger.top() != &detail; ++screens) {
        // At most kDeepestChange taps, and fewer when the detail screen shows up earlier. A failed
        // tap ends the loop, and the comparison after it decides the result.
        if (!m_finger.tapBack())
            break;
    }
    return m_finger.top() == &detail;
}

// Makes the wristband refuse, flips the first switch behind the row and checks that the switch
// returns to its old position. There is no early return between the two setWriteResult() calls, so
// the result is set back to 0 even when no screen or switch was found.
std::string DemoSettingsRoad::refusedWrite(JXBaseDeviceInfoViewController& detail, std::size_t row)
{
    JXSimulator::setWriteResult(m_wristbandMac, 1);
    std::string shown = "no refused write shown";
    // Stays null when the row opened nothing, the screen didn't come to rest or it has no switch;
    // "shown" then keeps its first wording, which run() counts as a failure.
    UISwitch* control = nullptr;
    if (m_finger.tapRow(*detail.tableView(), { 0, static_cast<long>(row) }) && m_finger.waitFor([&] { return m_finger.top() != &detail; }, Finger::kScreenWait)
        && m_finger.waitForStill())
        control = DemoSettingScreens::firstSwitch(*m_finger.top()->view());
    if (control) {
        auto* screen = m_finger.top();
        // Read before the tap: a switch that was on goes off under the finger and must be on again
        // after the refusal.
        const bool was = control->isOn();
        TouchInjector::tapView(*control);
        const auto hint = m_screens.sendResult(*screen);
        settle(0.4);
        picture("A refused write", "The wristband refuses the change: \"设置失败\" and the stored value back", DemoScreenBook::Road::Failures);
        // The switch is looked up afresh, because the screen may have rebuilt its rows when it put
        // the stored value back.
        auto* now = DemoSettingScreens::firstSwitch(*screen->view());
        shown = hint == "设置失败" && now && now->isOn() == was ? "a refused write showed 设置失败 and the stored value"
                                                              : "a refused write showed \"" + hint + "\"";
    }
    JXSimulator::setWriteResult(m_wristbandMac, 0);
    settle(1.5);
    m_finger.tapBack();
    return shown;
}

// The refusal comes after the ordinary changes, so these run while the wristband still accepts
// writes.
DemoOutcome DemoSettingsRoad::run()
{
    auto* detail = m_devices.showDetail(m_wristbandMac);
    if (!detail)
        return { false, "the wristband's detail screen did not open" };
    const auto& table = JXBaseDeviceInfoViewController::settingScreenClassTable();
    const auto& rows = detail->dataSourceAry();
    std::string refused = "no refused write shown";
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // A row is passed over when the table names no screen class for its type or the named
        // class isn't registered; it then appears in neither list.
        auto entry = table.find(static_cast<std::uint32_t>(rows[row]->setType));
        if (entry == table.end() || !NSClassFromString(entry->second))
            continue;
        if (!changeRow(*detail, row))
            return { false, "no way back from \"" + rows[row]->titleStr + "\"" };
    }
    // The wristband refuses the next write: the night mode's switch goes back.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row]->setType == static_cast<std::int32_t>(JXK7SettingNightModeData::kSettingType))
            refused = refusedWrite(*detail, row);
    }
    std::string detailText = std::to_string(m_changed.size()) + " settings changed on their screens and written to the wristband";
    if (!m_failed.empty())
        detailText += "; not changed: " + joined(m_failed);
    // The prefix tells refusedWrite()'s two wordings apart: its failure text has a quotation mark
    // before the hint, so even "设置失败" with a wrong switch position doesn't match. Both places must
    // change together.
    return { m_failed.empty() && refused.starts_with("a refused write showed 设置失败"), detailText + "; " + refused };
}
