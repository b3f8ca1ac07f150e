/*
 * Walks the add-device screens by taps and typed codes, takes a picture at each stage and returns
 * an outcome whose text tells what happened. addDevice opens the search from the device list and
 * keeps its container in m_container; then come search and choice, a server refusal when asked,
 * the random code, and the finish button, in that order. The private steps after openAddDevice and
 * searchEnds read m_container, so it has to be set before they run. A step that goes wrong ends
 * the road with its reason, while notes on what went right gather in "heard" and make up the final
 * text.
 */
#include "DemoBindingRoad.h"

#include "DemoPacer.h"
#include "DemoTexts.h"

#include "DeviceBind/JXBindingViewController.h"
#include "DeviceBind/JXChooseBindDeviceViewController.h"
#include "DeviceBind/JXSearchBindContainerViewController.h"
#include "DeviceBind/JXSearchDeviceViewController.h"
#include "DeviceBind/QVWBSBSelectDeviceView.h"
#include "DeviceBind/QVWBindingDeviceView.h"
#include "DeviceBind/QVWChooseActivetyDeviceViewController.h"
#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "DeviceInfo/QVWMyDeviceListViewController.h"
#include "JXBluetooth/JXSimulator.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "uikit/TouchInjector.h"
#include "uikit/UINavigationController.h"
#include "uikit/UITableView.h"

namespace {

// How long the binding screen takes at most to reach its next state.
constexpr double kBindingWait = 20;

}

// m_devices keeps a reference to m_finger, which the base class holds. The base is built before
// the members, so the finger exists by the time it is handed over.
DemoBindingRoad::DemoBindingRoad(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture, FaultSetter fault)
    : DemoRoad(pacer, window, navigation, std::move(picture))
    , m_fault(std::move(fault))
    , m_devices(m_finger)
{
}

// Starts from whatever screen the user is on, since showDeviceList finds its own way to the list.
// Null stands for three cases alike: no list, a button that did not take the tap, or no add-device
// screen in time.
JXSearchBindContainerViewController* DemoBindingRoad::openAddDevice() const
{
    auto* list = m_devices.showDeviceList();
    if (!list || !TouchInjector::tapView(*list->addNewDeviceButton()))
        return nullptr;
    return m_finger.waitForTop<JXSearchBindContainerViewController>();
}

std::optional<std::string> DemoBindingRoad::searchEnds(const std::string& name, const std::string& step) const
{
    auto* container = openAddDevice();
    if (!container)
        return "the add button opened no add-device screen";
    const auto& search = container->searchVC();
    settle(0.5);
    // A search that has not begun also reads as not searching, so the half second above gives it
    // time to start. The two seconds over the search's own limit let the screen give up by itself
    // before this wait does.
    if (!m_pacer.waitFor([&] { return !search->isSearching(); }, JXSearchDeviceViewController::kSearchTimeout + 2))
        return name + ": the search never ended";
    // The search also stops when it finds something, and then the container shows another screen.
    // Here that is a failure, because nothing should have answered.
    if (container->currentVC() != search)
        return name + ": the search handed a device over";
    picture(name, step, DemoScreenBook::Road::Failures);
    if (!m_devices.backToDeviceList())
        return "no way back to the device list";
    return std::nullopt;
}

DemoOutcome DemoBindingRoad::searchFailures()
{
    auto hub = QVDeviceManager::shareInstance();
    if (auto failure = searchEnds("No device found", "The add button with no device in range: after 30 s the rings stop, nothing to bind"))
        return { false, *failure };
    JXSimulator::setPoweredOn(false);
    if (!m_pacer.waitFor([&] { return !hub->isBluetoothEnabled(); }, 5))
        return { false, "Bluetooth did not go off" };
    // The result is held back, not returned at once: Bluetooth has to be on again first, or
    // whatever runs next would start with it off.
    auto failure = searchEnds("Bluetooth off", "The add button with the phone's Bluetooth off: no search starts");
    JXSimulator::setPoweredOn(true);
    const bool on = m_pacer.waitFor([&] { return hub->isBluetoothEnabled(); }, 5);
    if (failure)
        return { false, *failure };
    if (!on)
        return { false, "Bluetooth did not come back on" };
    return { true, "with nothing in range the search gave up; with Bluetooth off it never began" };
}

// Ends with the binding screen showing, whether the search went there directly or through the
// chooser. The MAC address picks a row only in the chooser; after a direct hand-over it is finish
// that compares it with the device on the detail screen.
bool DemoBindingRoad::searchAndChoose(const std::string& mac, const std::string& label, std::vector<std::string>& heard, std::string* failure) const
{
    const auto& search = m_container->searchVC();
    const auto& chooser = m_container->chooseBindVC();
    // Either sign will do: a first device has answered, or the container has already moved on from
    // the search.
    if (!m_pacer.waitFor([&] { return search->rawDeviceInfoDict().has_value() || m_container->currentVC() != search; }, JXSearchDeviceViewController::kSearchTimeout)) {
        *failure = "no device answered the search";
        return false;
    }
    settle(0.6);
    picture("Searching for " + label, "A tap on the add button: the search runs, its rings spread");
    // Handed over five seconds after the first device answered.
    m_pacer.waitFor([&] { return m_container->currentVC() != search; }, JXSearchDeviceViewController::kSearchTimeout + 2);
    // The wait above may run out unnoticed. The search is then still the current screen, this
    // branch is skipped, and the wait for the binding screen below reports the failure.
    if (m_container->currentVC() == chooser) {
        const auto& found = chooser->rawDeviceInfos();
        heard.push_back(std::to_string(found.size()) + " found");
        settle(0.3);
        picture("Choose a device", "More than one device answered: the nearest is checked");
        auto row = std::ranges::find_if(found, [&](const auto& device) { return device->mac() == mac; });
        const auto& choice = *chooser->selectDeviceView();
        // The position in the found list is also the row in the table's only section used here, so
        // a match at index 2 taps { 0, 2 }. The end check comes first, so a missing MAC address
        // never turns into a row.
        if (row == found.end() || !m_finger.tapRow(*choice.tableView(), { 0, row - found.begin() }) || !TouchInjector::tapView(*choice.button())) {
            *failure = label + " is not among the devices found";
            return false;
        }
    }
    if (!m_pacer.waitFor([&] { return m_container->currentVC() == m_container->bindingVC(); }, 3)) {
        *failure = "the search handed nothing over";
        return false;
    }
    return true;
}

// Compares the state as it is at each look, so a state already left behind does not count: waiting
// for the code entry times out when the binding has succeeded without one.
bool DemoBindingRoad::reach(unsigned state, double seconds) const
{
    auto& view = *m_container->bindingVC()->bindingDeviceView();
    return m_pacer.waitFor([&] { return view.currentState() == state; }, seconds);
}

// Expects the binding screen to show already, and leaves it showing again for a second binding,
// which the caller then completes.
bool DemoBindingRoad::refusedThenSearchedAgain(const std::string& mac, const std::string& label, std::vector<std::string>& heard, std::string* failure) const
{
    auto& view = *m_container->bindingVC()->bindingDeviceView();
    if (!m_fault("QVBindDeviceByDeviceId", "code")) {
        *failure = "the maker server took no fault for the binding";
        return false;
    }
    // Some bindings may fail before a code is asked for, so both states end the wait. Its result
    // is not needed, as reach below demands the failed state in the end.
    m_pacer.waitFor(
        [&] { return view.currentState() == QVWBindingDeviceViewStateWaitingInputRandomCode || view.currentState() == QVWBindingDeviceViewStateBindFailed; },
        kBindingWait);
    if (view.currentState() == QVWBindingDeviceViewStateWaitingInputRandomCode)
        m_finger.typeCode(JXSimulator::randomCode(mac).value_or(""));
    if (!reach(QVWBindingDeviceViewStateBindFailed, kBindingWait)) {
        *failure = "a binding the server refused ended in state " + std::to_string(view.currentState());
        return false;
    }
    settle(0.3);
    picture("Binding failed", "The server refuses the binding: the failure, a hint to come closer, and a button to try again", DemoScreenBook::Road::Failures);
    heard.push_back("refused by the server");
    if (!TouchInjector::tapView(*view.actionButton())) {
        *failure = "the try-again button did not take the tap";
        return false;
    }
    // The second search runs in the same container, so m_container still holds. The prefix tells
    // the rounds apart, as in "binding again: no device answered the search".
    if (!searchAndChoose(mac, label, heard, failure)) {
        *failure = "binding again: " + *failure;
        return false;
    }
    heard.push_back("searched again");
    return true;
}

// False means just one thing, that the mistyped code was not refused or its hint did not go away;
// addDevice words its failure on that. Whether the right code was accepted shows only in the state
// addDevice waits for next.
bool DemoBindingRoad::typeShownCode(const std::string& mac, const std::string& label, bool mistypeFirst, std::vector<std::string>& heard) const
{
    const auto& binding = m_container->bindingVC();
    settle(0.3);
    picture("Random code for " + label, "The wristband shows a code; the entry waits for it above the keyboard");
    const auto shown = JXSimulator::randomCode(mac).value_or("");
    if (mistypeFirst) {
        std::string wrong = shown;
        // Changes the first character only, to one sure to differ: 1234 becomes 2234, and 5678
        // becomes 1678.
        wrong[0] = shown[0] == '1' ? '2' : '1';
        m_finger.typeCode(wrong);
        heard.push_back("mistyped " + wrong);
        // Finds the hint by its exact wording, which says the code is wrong and must be entered
        // again. The same test is used to see it come and then to see it go.
        auto refused = [&] { return showsHint(*binding->view(), "验证码错误，请重新输入"); };
        if (!m_pacer.waitFor(refused, 5))
            return false;
        settle(0.3);
        picture("Code refused", "A mistyped code: the wristband refuses it, the entry says so and waits for another", DemoScreenBook::Road::Failures);
        // The hint goes before the user types again.
        if (!m_pacer.waitFor([&] { return !refused(); }, 5))
            return false;
    }
    m_finger.typeCode(shown);
    heard.push_back("typed " + shown);
    return true;
}

bool DemoBindingRoad::finish(const std::string& mac, const std::string& label, std::vector<std::string>& heard, std::string* failure) const
{
    auto& view = *m_container->bindingVC()->bindingDeviceView();
    settle(0.3);
    picture(label + " bound", "The server bound it to the user");
    if (!TouchInjector::tapView(*view.actionButton())) {
        *failure = "the finish button did not take the tap";
        return false;
    }
    // The button leads either to a presented dialog or straight to the detail screen, so the wait
    // takes whichever comes first.
    if (!m_pacer.waitFor([&] { return m_navigation.presentedViewController() || dynamic_cast<JXBaseDeviceInfoViewController*>(m_finger.top()); },
            Finger::kScreenWait)) {
        *failure = "the finish button led nowhere";
        return false;
    }
    settle(0.5);
    if (auto* presented = dynamic_cast<UINavigationController*>(m_navigation.presentedViewController())) {
        auto* dialog = dynamic_cast<QVWChooseActivetyDeviceViewController*>(presented->topViewController());
        // The comma expression takes the picture and yields false, so the chain goes on to the
        // tap. It is reached only with a dialog at hand; otherwise the first test has already
        // decided.
        if (!dialog || (picture("Which wristband tracks activity", "A second wristband: the user is asked which one counts the steps"), false)
            || !TouchInjector::tapView(*dialog->certainButton())) {
            *failure = dialog ? "the dialog's button did not take the tap" : "an unexpected screen was presented";
            return false;
        }
        heard.push_back("the new one tracks activity");
    }
    auto* detail = m_finger.waitForTop<JXBaseDeviceInfoViewController>();
    // Checks the MAC address as well as the kind of screen, since the detail screen of another
    // device would look like success.
    if (!detail || !detail->device() || detail->device()->mac() != mac) {
        *failure = "the flow did not end on " + label + "'s detail screen";
        return false;
    }
    settle(0.5);
    picture(label + " details", "The add-device screens leave the stack; the new device's details show");
    heard.push_back("bound");
    return true;
}

DemoOutcome DemoBindingRoad::addDevice(const std::string& mac, const std::string& label, bool mistypeFirst, bool serverRefusesFirst)
{
    m_container = openAddDevice();
    if (!m_container)
        return { false, "the add button opened no add-device screen" };
    std::vector<std::string> heard;
    std::string failure;
    if (!searchAndChoose(mac, label, heard, &failure))
        return { false, failure };
    if (serverRefusesFirst && !refusedThenSearchedAgain(mac, label, heard, &failure))
        return { false, failure };
    // A binding that asks for no code lets this wait run out after 20 seconds and goes on to the
    // success check. After a server refusal, the mistyped code belongs to the second binding,
    // because the first one typed the right code itself.
    if (reach(QVWBindingDeviceViewStateWaitingInputRandomCode, kBindingWait) && !typeShownCode(mac, label, mistypeFirst, heard))
        return { false, "a mistyped code was not refused" };
    if (!reach(QVWBindingDeviceViewStateBindSucceed, kBindingWait))
        return { false, "the binding of " + label + " ended in state " + std::to_string(m_container->bindingVC()->bindingDeviceView()->currentState()) };
    if (!finish(mac, label, heard, &failure))
        return { false, failure };
    return { true, label + ": " + joined(heard) };
}
