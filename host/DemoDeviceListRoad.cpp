/*
 * Walks the device list and the detail screens behind it, with a picture at each stage, and checks
 * what the screens hold. Navigation goes through m_devices, while m_fault makes the server refuse
 * one unbinding. Each public method is a road of its own that returns at the first thing that goes
 * wrong. The one that expects an empty list has to run before anything is bound, the other two
 * after their devices are.
 */
#include "DemoDeviceListRoad.h"

#include "DemoPacer.h"

#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "DeviceInfo/QVWMyDeviceListViewController.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "uikit/TouchInjector.h"
#include "uikit/UILabel.h"
#include "uikit/UITableView.h"

#include <algorithm>

namespace {

// A HUD still on the screen, fading out or not.
bool showsHUD(const UIView& view)
{
    // Looks at direct subviews only. A HUD that is still attached but has faded to alpha 0 no
    // longer counts.
    return std::ranges::any_of(view.subviews(), [](const auto& subview) { return dynamic_cast<QVWProgressHUD*>(subview.get()) && subview->alpha() > 0; });
}

}

DemoDeviceListRoad::DemoDeviceListRoad(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture, FaultSetter fault)
    : DemoRoad(pacer, window, navigation, std::move(picture))
    , m_fault(std::move(fault))
    , m_devices(m_finger)
{
}

DemoOutcome DemoDeviceListRoad::emptyDeviceList()
{
    picture("Host application", "The host's own screen, before it opens the framework");
    // Asks the host to open the list instead of calling showDeviceList, so that the road always
    // takes the way in from the host's screen.
    auto* list = m_devices.openDeviceList();
    if (!list)
        return { false, "the device list did not open" };
    settle(0.5);
    // Read before the picture but judged after it, so a list that is not empty is pictured too.
    const bool empty = !list->noDataLabel()->isHidden();
    picture("My devices, empty", "The host opens the device list; nothing is bound yet");
    if (!empty)
        return { false, "the device list is not empty" };
    return { true, "\"" + list->title().value_or("") + "\" shows \"" + list->noDataLabel()->text().value_or("") + "\"" };
}

DemoOutcome DemoDeviceListRoad::devicesAndDetail(const std::string& wristbandMac, const std::string& monitorMac)
{
    auto* list = m_devices.showDeviceList();
    if (!list)
        return { false, "the device list did not open" };
    list->loadBoundDevices();
    settle(0.5);
    std::size_t shown = 0;
    // The devices are grouped in sections, so the sizes are added up: sections of 1 and 2 devices
    // make 3.
    for (const auto& section : list->devices())
        shown += section.size();
    picture("My devices", "The list after binding: the active wristband first");
    auto* detail = m_devices.openDeviceDetail(wristbandMac);
    if (!detail)
        return { false, "a tap on the wristband's row opened no detail screen" };
    settle(0.5);
    picture("Wristband details", "A tap on the wristband's row");
    // The count is taken now because the way back to the list removes this detail screen, and the
    // pointer must not be used after that.
    const auto rows = detail->dataSourceAry().size();
    if (!m_devices.showDeviceList())
        return { false, "no way back to the device list" };
    auto* monitor = m_devices.openDeviceDetail(monitorMac);
    if (!monitor)
        return { false, "a tap on the blood-pressure monitor's row opened no detail screen" };
    settle(0.5);
    picture("Blood-pressure monitor details", "A tap on the blood-pressure monitor's row: no settings, its firmware and the unbind button");
    return { true, std::to_string(shown) + " devices listed; the wristband's detail screen shows " + std::to_string(rows)
            + " rows, the blood-pressure monitor's " + std::to_string(monitor->dataSourceAry().size()) };
}

DemoOutcome DemoDeviceListRoad::unbind(const std::string& mac)
{
    auto* detail = m_devices.showDeviceList() ? m_devices.openDeviceDetail(mac) : nullptr;
    if (!detail)
        return { false, "no detail screen for " + mac };
    settle(0.5);
    // The unbind button is the last row of section 0: with 6 rows it is row 5.
    const NSIndexPath unbindRow { 0, static_cast<long>(detail->dataSourceAry().size()) - 1 };
    auto& table = *detail->tableView();
    if (!m_finger.scrollToRow(table, unbindRow))
        return { false, "the unbind row cannot be reached" };
    picture("Scale details", "A tap on the scale's row, and a drag down to the unbind button");
    // The server refuses the first unbinding: the screen stays, with the server's word.
    if (!m_fault("QVUnBindingDeviceByDeviceId", "code"))
        return { false, "the maker server took no fault for the unbinding" };
    auto cell = table.cellForRowAtIndexPath(unbindRow);
    if (!cell || !TouchInjector::tapView(*cell))
        return { false, "the unbind button could not be tapped" };
    // Only a HUD in text mode is the server's word; one in another mode, such as a progress
    // display, does not end the wait.
    auto hinting = [&] {
        auto hud = QVWProgressHUD::HUDForView(*detail->view());
        return hud && hud->mode() == QVWProgressHUDIndicatorMode::Text;
    };
    if (!m_pacer.waitFor(hinting, Finger::kScreenWait))
        return { false, "a refused unbinding showed no hint" };
    settle(0.2);
    picture("Unbinding refused", "The server refuses the unbinding: the details stay, with the server's reason", DemoScreenBook::Road::Failures);
    if (m_finger.top() != detail)
        return { false, "the detail screen went away after a refused unbinding" };
    // The hint fades out before the screen takes touches again.
    if (!m_pacer.waitFor([&] { return !showsHUD(*detail->view()); }, Finger::kScreenWait))
        return { false, "the refusal's hint stayed" };
    // The cell is looked up again because the table may have replaced it since the first tap. No
    // new fault is set, so this unbinding is expected to go through.
    cell = table.cellForRowAtIndexPath(unbindRow);
    if (!cell || !TouchInjector::tapView(*cell))
        return { false, "the unbind button could not be tapped again" };
    auto* list = m_finger.waitForTop<QVWMyDeviceListViewController>();
    if (!list)
        return { false, "the detail screen stayed after the unbind" };
    settle(0.5);
    picture("My devices after unbinding", "Back on the list without the unbound device");
    // Looks through every section, as the device may have stood in any of them. The road asks for
    // no reload here, so the list has to have dropped the device by itself.
    for (const auto& section : list->devices()) {
        for (const auto& device : section) {
            if (device->mac() == mac)
                return { false, mac + " is still listed" };
        }
    }
    return { true, mac + " unbound from its detail screen and gone from the list" };
}
