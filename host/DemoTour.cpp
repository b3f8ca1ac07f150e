#include "DemoTour.h"

#include "DemoKitTour.h"
#include "DemoPacer.h"
#include "DemoScreenBook.h"
#include "DemoTexts.h"

#include "DeviceBind/JXBindingViewController.h"
#include "DeviceBind/JXChooseBindDeviceViewController.h"
#include "DeviceBind/JXSearchBindContainerViewController.h"
#include "DeviceBind/JXSearchDeviceViewController.h"
#include "DeviceBind/QVWBSBSelectDeviceView.h"
#include "DeviceBind/QVWBindingDeviceView.h"
#include "DeviceBind/QVWChooseActivetyDeviceViewController.h"
#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "DeviceSetting/Base/JXBaseSettingViewController.h"
#include "DeviceSetting/DialSet/JXDialSetViewController.h"
#include "DeviceSetting/DndMode/JXDndModeViewController.h"
#include "DeviceSetting/HrSection/JXHrSectionViewController.h"
#include "DeviceSetting/LanguageSetting/JXLanguageSettingViewController.h"
#include "DeviceSetting/Swiming/JXSwimingViewController.h"
#include "JXBluetooth/JXK7SettingHRSectionData.h"
#include "JXBluetooth/JXK7SettingLanguageData.h"
#include "JXBluetooth/JXK7SettingSwimParamsData.h"
#include "BaseViewController/JXDeviceManagerViewController.h"
#include "DeviceSetting/NightMode/JXNightModeViewController.h"
#include "DeviceSetting/EventToRemind/JXAddEventToRemindViewController.h"
#include "DeviceSetting/EventToRemind/JXEventToRemindViewController.h"
#include "DeviceSetting/GoalSet/JXGoalSetViewController.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPickerViewController.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPopUpViewController.h"
#include "BaseView/JXBaseSetCellModel.h"
#include "runtime/ClassRegistry.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIPickerView.h"
#include "uikit/UISwitch.h"
#include "JXBluetooth/JXSimulator.h"
#include "OTA/QVWNewFirmwareView.h"
#include "OTA/QVWOTAInfoViewController.h"
#include "OTA/QVWRondelV207HintViewController.h"
#include "OTA/QVWV207IgnoreParingHintView.h"
#include "uikit/UIScrollView.h"
#include "JXBluetooth/JXDeviceManagerProtocol.h"
#include "QVDeviceManager/Interface/DeviceManager/ota/QVWOTAUtility.h"
#include "foundation/NSString.h"
#include "QVBluetoothUI.h"
#include "QVBluetoothUIUIConfig.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWActionSheet.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "WebView/WebViewController/QVWWebViewController.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVFailedView.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundView.h"
#include "graphics/NSAttributedString.h"
#include "uikit/UIBarButtonItem.h"
#include "webkit/WKWebView.h"
#include "OTA/QVWOTAProgressView.h"
#include "OTA/QVWOTAUpgradingViewController.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "DeviceInfo/QVWMyDeviceListViewController.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "graphics/UIColor.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScreen.h"
#include "uikit/UITableView.h"
#include "uikit/UITableViewRowActionStrip.h"
#include "uikit/VisibleTexts.h"
#include "uikit/UIWindow.h"

#include <chrono>
#include <map>

namespace {

constexpr CGFloat kPictureScale = 2;
// Long enough for a push or pop and the hub's answer on the main queue.
constexpr double kScreenWait = 10;
// The wheels open on their first row: the goal's type wheel counts steps, calories, distance;
// its value wheel starts at 1; the pool's lengths go from 2 m in steps of 2 m.
constexpr long kDistanceGoalRow = 2;
constexpr long kDistanceGoalKilometres = 5;
constexpr long kPoolRow = (50 - 2) / 2;
// The alarms a user adds after the first, from the editor's 08:00: 06:00, 07:00, 13:00, 22:00.
constexpr long kAlarmHourTurns[] = { -2, -1, 5, 14 };

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}


// The switches a user can see: shown, and wholly inside the window's visible area.
void visibleSwitches(UIView& view, CGRect visible, std::vector<UISwitch*>& found)
{
    if (view.isHidden() || view.alpha() <= 0)
        return;
    // A table shows only what lies inside it.
    if (view.clipsToBounds())
        visible = CGRectIntersection(visible, view.convertRectToView(view.bounds(), nullptr));
    if (auto* control = dynamic_cast<UISwitch*>(&view)) {
        const CGRect frame = control->convertRectToView(control->bounds(), nullptr);
        if (frame.minY() >= visible.minY() && frame.maxY() <= visible.maxY() && frame.minX() >= visible.minX() && frame.maxX() <= visible.maxX())
            found.push_back(control);
        return;
    }
    for (const auto& subview : view.subviews())
        visibleSwitches(*subview, visible, found);
}

// The topmost switch on screen, as the eye finds it; null when none is in view.
UISwitch* firstSwitch(UIView& view)
{
    auto* window = view.window();
    if (!window)
        return nullptr;
    std::vector<UISwitch*> found;
    visibleSwitches(view, window->bounds(), found);
    auto top = std::ranges::min_element(found, {}, [](UISwitch* control) { return control->convertRectToView(control->bounds(), nullptr).minY(); });
    return top == found.end() ? nullptr : *top;
}

// A wheel turned by whole rows, a few at a time as a thumb does.
void turnWheelBy(const UIView& wheel, long rows)
{
    constexpr long kRowsPerTurn = 8;
    while (rows != 0) {
        const long turn = std::clamp(rows, -kRowsPerTurn, kRowsPerTurn);
        TouchInjector::turnWheel(wheel, turn, JXSetPickerViewController::kRowHeight);
        rows -= turn;
    }
}

// The band's language codes a user of the app's language picks, best first: the app's own
// language where the band has it, else English, else simplified Chinese.
std::vector<unsigned> bandLanguagesFor(const std::string& appLanguage)
{
    constexpr unsigned kSimplifiedChinese = 0, kTraditionalChinese = 1, kEnglish = 2, kKorean = 4;
    if (appLanguage == "zh-Hant")
        return { kTraditionalChinese, kEnglish };
    if (appLanguage == "ko")
        return { kKorean, kEnglish };
    if (appLanguage == "zh-Hans")
        return { kSimplifiedChinese, kEnglish };
    return { kEnglish, kSimplifiedChinese };
}

// What a user calls the setting screen of a setting type.
std::string settingScreenName(std::uint32_t settingType)
{
    static const std::map<std::uint32_t, const char*> kNames {
        { 118, "Heart-rate monitoring" }, { 119, "Night mode" }, { 120, "Units" }, { 121, "Time format" }, { 122, "Wearing hand" },
        { 125, "Screen orientation" }, { 126, "Screen pages" }, { 161, "Watch face" }, { 163, "Alarms" }, { 165, "Daily goal" },
        { 166, "Weather" }, { 168, "Heart-rate warning" }, { 170, "Language" }, { 172, "Pool length" }, { 179, "Do not disturb" },
        { 182, "Message reminders" }, { 4100, "Scale units" },
    };
    auto found = kNames.find(settingType);
    return found != kNames.end() ? found->second : "Setting " + std::to_string(settingType);
}

// The framework's hint texts, as the configured language shows them.
bool showsHint(const UIView& view, const std::string& text)
{
    return showsText(view, text) || showsText(view, qv_localizedStringForKey(text).value_or(text));
}

// A HUD still on the screen, fading out or not.
bool showsHUD(const UIView& view)
{
    return std::ranges::any_of(view.subviews(), [](const auto& subview) { return dynamic_cast<QVWProgressHUD*>(subview.get()) && subview->alpha() > 0; });
}

// The host application's own first screen, under the framework's.
std::shared_ptr<UIViewController> hostHomeScreen()
{
    auto home = UIViewController::make();
    home->setTitle("qvhost");
    home->view()->setBackgroundColor(UIColor::whiteColor());
    auto label = UILabel::make();
    label->setText(demoText("A host application"));
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFrame(CGRectMake(0, 200, home->view()->bounds().width(), 30));
    home->view()->addSubview(label);
    return home;
}

} // namespace

DemoTour::DemoTour(DemoPacer& pacer, DemoScreenBook& book, CGSize screen, FaultSetter fault)
    : m_pacer(pacer)
    , m_book(book)
    , m_fault(std::move(fault))
    , m_savedScreen(UIScreen::mainScreen().bounds())
    , m_savedScale(UIScreen::mainScreen().scale())
{
    UIScreen::mainScreen().setBounds({ CGPointZero, screen });
    UIScreen::mainScreen().setScale(kPictureScale);
    m_window = UIWindow::make(UIScreen::mainScreen().bounds());
    m_navigation = UINavigationController::make();
    m_navigation->setViewControllers({ hostHomeScreen() }, false);
    m_window->setRootViewController(m_navigation);
    m_window->makeKeyAndVisible();
}

DemoTour::~DemoTour()
{
    close();
}

void DemoTour::close()
{
    if (!m_window)
        return;
    m_window->setHidden(true);
    m_window.reset();
    m_navigation.reset();
    UIScreen::mainScreen().setBounds(m_savedScreen);
    UIScreen::mainScreen().setScale(m_savedScale);
}

UIViewController* DemoTour::top() const
{
    return m_navigation ? m_navigation->topViewController() : nullptr;
}

template<typename Screen> Screen* DemoTour::waitForTop(double seconds)
{
    Screen* screen = nullptr;
    m_pacer.waitFor([&] { return (screen = dynamic_cast<Screen*>(top())) != nullptr; }, seconds);
    // Touches are ignored while the screen still slides in.
    if (screen)
        waitForStill();
    return screen;
}

void DemoTour::waitForStill()
{
    m_pacer.waitFor([&] { return !m_navigation->transitionCoordinator(); }, kScreenWait);
    m_window->layoutIfNeeded();
}

bool DemoTour::tapBack()
{
    const auto& back = m_navigation->navigationBar()->backButton();
    auto* before = top();
    if (!back || back->isHidden() || !TouchInjector::tapView(*back))
        return false;
    m_pacer.waitFor([&] { return top() != before; }, kScreenWait);
    waitForStill();
    return true;
}

void DemoTour::settle(double seconds)
{
    m_pacer.pause(seconds);
    if (m_window)
        m_window->layoutIfNeeded();
}

void DemoTour::picture(const std::string& name, const std::string& step)
{
    picture(name, step, m_road);
}

void DemoTour::picture(const std::string& name, const std::string& step, Road road)
{
    settle(0.5);
    m_book.add(name, step, road);
}

bool DemoTour::openDeviceList()
{
    QVBluetoothUI::openPage(5);
    return waitForTop<QVWMyDeviceListViewController>(kScreenWait) != nullptr;
}

bool DemoTour::showDeviceList()
{
    return dynamic_cast<QVWMyDeviceListViewController*>(top()) || backToDeviceList() || openDeviceList();
}

bool DemoTour::backToDeviceList()
{
    for (int screens = 0; screens < 8 && !dynamic_cast<QVWMyDeviceListViewController*>(top()); ++screens) {
        if (!tapBack())
            return false;
    }
    return dynamic_cast<QVWMyDeviceListViewController*>(top()) != nullptr;
}

bool DemoTour::scrollToRow(UITableView& table, const NSIndexPath& path)
{
    for (int drags = 0; drags < 20; ++drags) {
        // Measured again each time: a screen just pushed is laid out only now.
        m_window->layoutIfNeeded();
        // Inside the window, and not under the bars the table's insets leave room for.
        const UIEdgeInsets insets = table.adjustedContentInset();
        CGRect inTable = table.bounds();
        inTable.origin.y += insets.top;
        inTable.size.height -= insets.top + insets.bottom;
        const CGRect visible = CGRectIntersection(table.convertRectToView(inTable, nullptr), m_window->bounds());
        const CGRect row = table.convertRectToView(table.rectForRowAtIndexPath(path), nullptr);
        if (row.minY() >= visible.minY() && row.maxY() <= visible.maxY())
            break;
        // A slow drag towards the row, without a fling: as far as the row is away, at most a
        // third of the table.
        const CGFloat away = row.minY() < visible.minY() ? visible.minY() - row.minY() : row.maxY() - visible.maxY();
        const CGFloat distance = (row.minY() < visible.minY() ? 1 : -1) * std::min(visible.height() / 3, away + 8);
        const CGPoint start { visible.midX(), visible.midY() - distance / 2 };
        // Held still at the end, so the table stops where the finger lifts.
        TouchInjector::panAlongPath({ start, { start.x, start.y + distance }, { start.x, start.y + distance } }, 0.4);
        waitForScrollingToEnd(table);
    }
    return table.cellForRowAtIndexPath(path) != nullptr;
}

void DemoTour::waitForScrollingToEnd(UITableView& table)
{
    m_pacer.waitFor([&] { return !table.isDragging() && !table.isDecelerating(); }, 3);
    m_window->layoutIfNeeded();
}

bool DemoTour::tapRow(UITableView& table, const NSIndexPath& path)
{
    if (!scrollToRow(table, path))
        return false;
    auto cell = table.cellForRowAtIndexPath(path);
    return cell && TouchInjector::tapView(*cell);
}

bool DemoTour::tapDeviceRow(const std::string& mac)
{
    auto* list = dynamic_cast<QVWMyDeviceListViewController*>(top());
    if (!list)
        return false;
    const auto& sections = list->devices();
    for (std::size_t section = 0; section < sections.size(); ++section) {
        for (std::size_t row = 0; row < sections[section].size(); ++row) {
            if (sections[section][row]->mac() == mac)
                return tapRow(*list->tableView(), { static_cast<long>(section), static_cast<long>(row) });
        }
    }
    return false;
}

JXBaseDeviceInfoViewController* DemoTour::openDeviceDetail(const std::string& mac)
{
    // The list reloads as connections and batteries report in; a reload under the finger
    // drops the tap, and the user taps again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!tapDeviceRow(mac))
            return nullptr;
        if (auto* detail = waitForTop<JXBaseDeviceInfoViewController>(3))
            return detail;
    }
    return nullptr;
}

DemoTour::Outcome DemoTour::emptyDeviceList()
{
    picture("Host application", "The host's own screen, before it opens the framework");
    if (!openDeviceList())
        return { false, "the device list did not open" };
    auto* list = dynamic_cast<QVWMyDeviceListViewController*>(top());
    settle(0.5);
    const bool empty = !list->noDataLabel()->isHidden();
    picture("My devices, empty", "The host opens the device list; nothing is bound yet");
    if (!empty)
        return { false, "the device list is not empty" };
    return { true, "\"" + list->title().value_or("") + "\" shows \"" + list->noDataLabel()->text().value_or("") + "\"" };
}

bool DemoTour::typeCode(const std::string& code)
{
    return TouchInjector::typeText(code);
}

DemoTour::Outcome DemoTour::searchFailures()
{
    m_road = Road::Failures;
    auto hub = QVDeviceManager::shareInstance();
    // Opens the add-device screen and waits until its search has ended or never began.
    auto searchEnds = [&](const std::string& name, const std::string& step) -> std::optional<std::string> {
        if (!showDeviceList())
            return "the device list did not open";
        auto* list = dynamic_cast<QVWMyDeviceListViewController*>(top());
        if (!TouchInjector::tapView(*list->addNewDeviceButton()))
            return "the add button did not take the tap";
        auto* container = waitForTop<JXSearchBindContainerViewController>(kScreenWait);
        if (!container)
            return "the add button opened no add-device screen";
        const auto& search = container->searchVC();
        settle(0.5);
        if (!m_pacer.waitFor([&] { return !search->isSearching(); }, JXSearchDeviceViewController::kSearchTimeout + 2))
            return name + ": the search never ended";
        if (container->currentVC() != search)
            return name + ": the search handed a device over";
        picture(name, step);
        return backToDeviceList() ? std::nullopt : std::optional<std::string>("no way back to the device list");
    };
    if (auto failure = searchEnds("No device found", "The add button with no device in range: after 30 s the rings stop, nothing to bind"))
        return { false, *failure };
    JXSimulator::setPoweredOn(false);
    if (!m_pacer.waitFor([&] { return !hub->isBluetoothEnabled(); }, 5))
        return { false, "Bluetooth did not go off" };
    auto failure = searchEnds("Bluetooth off", "The add button with the phone's Bluetooth off: no search starts");
    JXSimulator::setPoweredOn(true);
    const bool on = m_pacer.waitFor([&] { return hub->isBluetoothEnabled(); }, 5);
    m_road = Road::Main;
    if (failure)
        return { false, *failure };
    if (!on)
        return { false, "Bluetooth did not come back on" };
    return { true, "with nothing in range the search gave up; with Bluetooth off it never began" };
}

bool DemoTour::searchAndChoose(const std::string& mac, const std::string& label, std::vector<std::string>& heard, std::string* failure)
{
    auto* container = dynamic_cast<JXSearchBindContainerViewController*>(top());
    if (!container) {
        *failure = "the add-device screen is not on top";
        return false;
    }
    const auto& search = container->searchVC();
    const auto& chooser = container->chooseBindVC();
    const auto& binding = container->bindingVC();
    if (!m_pacer.waitFor([&] { return search->rawDeviceInfoDict().has_value() || container->currentVC() != search; }, JXSearchDeviceViewController::kSearchTimeout)) {
        *failure = "no device answered the search";
        return false;
    }
    settle(0.6);
    picture("Searching for " + label, "A tap on the add button: the search runs, its rings spread");
    // Handed over five seconds after the first device answered.
    m_pacer.waitFor([&] { return container->currentVC() != search; }, JXSearchDeviceViewController::kSearchTimeout + 2);
    if (container->currentVC() == chooser) {
        const auto& found = chooser->rawDeviceInfos();
        heard.push_back(std::to_string(found.size()) + " found");
        settle(0.3);
        picture("Choose a device", "More than one device answered: the nearest is checked");
        long row = -1;
        for (std::size_t index = 0; index < found.size(); ++index) {
            if (found[index]->mac() == mac)
                row = static_cast<long>(index);
        }
        const auto& choice = *chooser->selectDeviceView();
        if (row < 0 || !tapRow(*choice.tableView(), { 0, row }) || !TouchInjector::tapView(*choice.button())) {
            *failure = label + " is not among the devices found";
            return false;
        }
    }
    if (!m_pacer.waitFor([&] { return container->currentVC() == binding; }, 3)) {
        *failure = "the search handed nothing over";
        return false;
    }
    return true;
}

DemoTour::Outcome DemoTour::addDevice(const std::string& mac, const std::string& label, bool mistypeFirst, bool serverRefusesFirst)
{
    if (!showDeviceList())
        return { false, "the device list did not open" };
    auto* list = dynamic_cast<QVWMyDeviceListViewController*>(top());
    if (!TouchInjector::tapView(*list->addNewDeviceButton()))
        return { false, "the add button did not take the tap" };
    auto* container = waitForTop<JXSearchBindContainerViewController>(kScreenWait);
    if (!container)
        return { false, "the add button opened no add-device screen" };
    const auto& binding = container->bindingVC();
    std::vector<std::string> heard;
    std::string failure;
    if (!searchAndChoose(mac, label, heard, &failure))
        return { false, failure };
    auto& view = *binding->bindingDeviceView();
    auto reach = [&](unsigned state, double seconds) { return m_pacer.waitFor([&] { return view.currentState() == state; }, seconds); };
    if (serverRefusesFirst) {
        // The server refuses the binding once; the user binds again from a new search.
        if (!m_fault("QVBindDeviceByDeviceId", "code"))
            return { false, "the maker server took no fault for the binding" };
        m_pacer.waitFor(
            [&] { return view.currentState() == QVWBindingDeviceViewStateWaitingInputRandomCode || view.currentState() == QVWBindingDeviceViewStateBindFailed; },
            20);
        if (view.currentState() == QVWBindingDeviceViewStateWaitingInputRandomCode)
            typeCode(JXSimulator::randomCode(mac).value_or(""));
        if (!reach(QVWBindingDeviceViewStateBindFailed, 20))
            return { false, "a binding the server refused ended in state " + std::to_string(view.currentState()) };
        settle(0.3);
        picture("Binding failed", "The server refuses the binding: the failure, a hint to come closer, and a button to try again", Road::Failures);
        heard.push_back("refused by the server");
        if (!TouchInjector::tapView(*view.actionButton()))
            return { false, "the try-again button did not take the tap" };
        if (!searchAndChoose(mac, label, heard, &failure))
            return { false, "binding again: " + failure };
        heard.push_back("searched again");
    }
    if (reach(QVWBindingDeviceViewStateWaitingInputRandomCode, 20)) {
        settle(0.3);
        picture("Random code for " + label, "The wristband shows a code; the entry waits for it above the keyboard");
        const auto shown = JXSimulator::randomCode(mac).value_or("");
        if (mistypeFirst) {
            std::string wrong = shown;
            wrong[0] = shown[0] == '1' ? '2' : '1';
            typeCode(wrong);
            heard.push_back("mistyped " + wrong);
            auto refused = [&] { return showsHint(*binding->view(), "验证码错误，请重新输入"); };
            if (!m_pacer.waitFor(refused, 5))
                return { false, "a mistyped code was not refused" };
            settle(0.3);
            picture("Code refused", "A mistyped code: the wristband refuses it, the entry says so and waits for another", Road::Failures);
            // The hint goes before the user types again.
            if (!m_pacer.waitFor([&] { return !refused(); }, 5))
                return { false, "the refused code's hint stayed" };
        }
        typeCode(shown);
        heard.push_back("typed " + shown);
    }
    if (!reach(QVWBindingDeviceViewStateBindSucceed, 20))
        return { false, "the binding of " + label + " ended in state " + std::to_string(view.currentState()) };
    settle(0.3);
    picture(label + " bound", "The server bound it to the user");
    if (!TouchInjector::tapView(*view.actionButton()))
        return { false, "the finish button did not take the tap" };
    if (!m_pacer.waitFor([&] { return m_navigation->presentedViewController() || dynamic_cast<JXBaseDeviceInfoViewController*>(top()); }, kScreenWait))
        return { false, "the finish button led nowhere" };
    settle(0.5);
    if (auto* presented = dynamic_cast<UINavigationController*>(m_navigation->presentedViewController())) {
        auto* dialog = dynamic_cast<QVWChooseActivetyDeviceViewController*>(presented->topViewController());
        if (!dialog)
            return { false, "an unexpected screen was presented" };
        picture("Which wristband tracks activity", "A second wristband: the user is asked which one counts the steps");
        if (!TouchInjector::tapView(*dialog->certainButton()))
            return { false, "the dialog's button did not take the tap" };
        heard.push_back("the new one tracks activity");
    }
    auto* detail = waitForTop<JXBaseDeviceInfoViewController>(kScreenWait);
    if (!detail || !detail->device() || detail->device()->mac() != mac)
        return { false, "the flow did not end on " + label + "'s detail screen" };
    settle(0.5);
    picture(label + " details", "The add-device screens leave the stack; the new device's details show");
    heard.push_back("bound");
    return { true, label + ": " + joined(heard) };
}

bool DemoTour::openDetail(const std::string& mac)
{
    if (auto* detail = dynamic_cast<JXBaseDeviceInfoViewController*>(top()); detail && detail->device() && detail->device()->mac() == mac)
        return true;
    return showDeviceList() && openDeviceDetail(mac);
}

std::string DemoTour::sendResult(UIViewController& screen)
{
    std::string hint;
    m_pacer.waitFor(
        [&] {
            for (const char* text : { "设置成功", "设置失败" }) {
                if (showsHint(*screen.view(), text))
                    hint = text;
            }
            return !hint.empty();
        },
        8);
    return hint;
}

bool DemoTour::changeOneValue(UIViewController& screen)
{
    if (auto* alarms = dynamic_cast<JXEventToRemindViewController*>(&screen)) {
        // A new alarm: weekdays in the pop-up, then saved.
        if (!TouchInjector::tapView(*alarms->addEventToRemindBtn()))
            return false;
        auto* editor = waitForTop<JXAddEventToRemindViewController>(kScreenWait);
        if (!editor || !tapRow(*editor->tableView(), { 0, JXAddEventToRemindViewController::kRepeatRow }))
            return false;
        settle(0.6);
        auto* week = dynamic_cast<JXSetPopUpViewController*>(editor->presentedViewController());
        if (!week)
            return false;
        if (!tapRow(*week->tableView(), { 0, 0 }) || !tapRow(*week->tableView(), { 0, 2 }))
            return false;
        settle(0.3);
        picture("Alarm weekdays", "A new alarm: the repeat row opens the weekday pop-up");
        if (!TouchInjector::tapView(*week->sureBtn()))
            return false;
        settle(0.6);
        picture("Alarm editor", "Monday and Wednesday ticked; the editor saves with its button");
        return TouchInjector::tapView(*editor->sureBtn());
    }
    if (auto* night = dynamic_cast<JXNightModeViewController*>(&screen)) {
        // A new start on the time wheel travels with the switch.
        if (!turnRowWheel(screen, *night->tableView(), JXNightModeViewController::kStartRow, 2, "Night mode: time wheel",
                "Night mode's start row opens its wheels; a drag turns the hour"))
            return false;
    }
    if (auto* quiet = dynamic_cast<JXDndModeViewController*>(&screen)) {
        if (!turnRowWheel(screen, *quiet->tableView(), JXDndModeViewController::kStartRow, 2, "Do not disturb: time wheel",
                "Do-not-disturb's start row opens its wheels; a drag turns the hour"))
            return false;
    }
    if (auto* goal = dynamic_cast<JXGoalSetViewController*>(&screen)) {
        // A daily walk of 5 km: the distance on the type wheel, then the value on its wheel;
        // the switch sends it.
        if (!turnRowWheel(screen, *goal->tableView(), JXGoalSetViewController::kTypeRow, kDistanceGoalRow, "", ""))
            return false;
        if (!turnRowWheel(screen, *goal->tableView(), JXGoalSetViewController::kValueRow, kDistanceGoalKilometres - 1, "Goal on the picker sheet",
                "The goal's value row opens the picker sheet; a drag turns the wheel to 5 km"))
            return false;
    }
    if (auto* language = dynamic_cast<JXLanguageSettingViewController*>(&screen)) {
        for (unsigned code : bandLanguagesFor(QVBluetoothUIUIConfig::defaultConfig().languageCode().value_or("en"))) {
            const auto& codes = language->dataSource();
            const long row = std::ranges::find(codes, code) - codes.begin();
            const std::size_t before = JXSimulator::writtenSettings(m_wristbandMac).size();
            if (tapRow(*language->tableView(), { 0, row }) && m_pacer.waitFor([&] { return JXSimulator::writtenSettings(m_wristbandMac).size() > before; }, 3))
                return true;
        }
        return false;
    }
    if (auto* dials = dynamic_cast<JXDialSetViewController*>(&screen)) {
        auto cell = dials->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0));
        return cell && TouchInjector::tapView(*cell);
    }
    if (auto* control = firstSwitch(*screen.view()))
        return TouchInjector::tapView(*control);
    // A list of choices: the first row not chosen yet.
    auto* setting = dynamic_cast<JXBaseSettingViewController*>(&screen);
    if (!setting)
        return false;
    auto& table = *setting->tableView();
    for (const NSIndexPath path : { NSIndexPath { 0, 1 }, NSIndexPath { 0, 0 }, NSIndexPath { 1, 0 } }) {
        if (path.section >= table.numberOfSections() || path.row >= table.numberOfRowsInSection(path.section))
            continue;
        const std::size_t before = JXSimulator::writtenSettings(m_wristbandMac).size();
        if (tapRow(table, path) && m_pacer.waitFor([&] { return JXSimulator::writtenSettings(m_wristbandMac).size() > before; }, 3))
            return true;
    }
    return false;
}

bool DemoTour::turnRowWheel(UIViewController& screen, UITableView& table, long row, long rows, const std::string& name, const std::string& step)
{
    if (!tapRow(table, { 0, row }))
        return false;
    JXSetPickerViewController* sheet = nullptr;
    m_pacer.waitFor([&] { return (sheet = dynamic_cast<JXSetPickerViewController*>(screen.presentedViewController())) != nullptr; }, kScreenWait);
    settle(0.6);
    if (!sheet || sheet->pickerView()->subviews().empty())
        return false;
    turnWheelBy(*sheet->pickerView()->subviews().front(), rows);
    settle(0.3);
    if (!name.empty())
        picture(name, step);
    if (!TouchInjector::tapView(*sheet->sureBtn()))
        return false;
    return m_pacer.waitFor([&] { return !screen.presentedViewController(); }, kScreenWait);
}

bool DemoTour::alarmsToTheLimit(JXEventToRemindViewController& alarms)
{
    if (!m_pacer.waitFor([&] { return top() == &alarms; }, kScreenWait))
        return false;
    settle(1.6);
    for (int added = 0; static_cast<long>(alarms.alarms().size()) < alarms.limit() && added < alarms.limit(); ++added) {
        const std::size_t before = alarms.alarms().size();
        if (!TouchInjector::tapView(*alarms.addEventToRemindBtn()))
            return false;
        auto* editor = waitForTop<JXAddEventToRemindViewController>(kScreenWait);
        // Each at its own hour: the editor opens at 08:00.
        const long hours = kAlarmHourTurns[static_cast<std::size_t>(added) % std::size(kAlarmHourTurns)];
        if (!editor || !turnRowWheel(*editor, *editor->tableView(), JXAddEventToRemindViewController::kTimeRow, hours, "", "")
            || !TouchInjector::tapView(*editor->sureBtn()))
            return false;
        if (!m_pacer.waitFor([&] { return top() == &alarms && alarms.alarms().size() > before; }, kScreenWait))
            return false;
        settle(0.6);
    }
    settle(1.6);
    if (!TouchInjector::tapView(*alarms.addEventToRemindBtn()))
        return false;
    if (!m_pacer.waitFor([&] { return showsHint(*alarms.view(), "最多支持5个闹钟"); }, 3))
        return false;
    picture("Alarm limit", "Five alarms: the add button says no more fit", Road::Failures);
    settle(1.6);
    // The first alarm's row, swiped to the left.
    auto& table = *alarms.tableView();
    if (!scrollToRow(table, { 0, 0 }))
        return false;
    const CGRect row = table.convertRectToView(table.rectForRowAtIndexPath({ 0, 0 }), nullptr);
    const CGPoint from { row.maxX() - 40, row.midY() };
    TouchInjector::panAlongPath({ from, { from.x - 16, from.y }, { from.x - 160, from.y } }, 0.4);
    settle(0.5);
    const auto& strip = table.rowActionStrip();
    if (!strip || strip->buttons().empty())
        return false;
    picture("Alarm swiped", "A swipe to the left on an alarm uncovers its delete button");
    const std::size_t before = alarms.alarms().size();
    if (!TouchInjector::tapView(*strip->buttons().front()))
        return false;
    return m_pacer.waitFor([&] { return alarms.alarms().size() < before; }, kScreenWait);
}

DemoTour::Outcome DemoTour::settings(const std::string& wristbandMac)
{
    m_wristbandMac = wristbandMac;
    if (!openDetail(wristbandMac))
        return { false, "the wristband's detail screen did not open" };
    // A tap is ignored while the detail screen is still sliding in.
    waitForStill();
    auto* detail = dynamic_cast<JXBaseDeviceInfoViewController*>(top());
    const auto& table = JXBaseDeviceInfoViewController::settingScreenClassTable();
    std::vector<std::string> changed;
    std::vector<std::string> failed;
    const auto rows = detail->dataSourceAry();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const auto& model = rows[row];
        auto entry = table.find(static_cast<std::uint32_t>(model->setType));
        if (entry == table.end() || !NSClassFromString(entry->second))
            continue;
        const std::string name = model->titleStr;
        if (!tapRow(*detail->tableView(), { 0, static_cast<long>(row) }))
            return { false, "the row \"" + name + "\" could not be tapped" };
        if (!m_pacer.waitFor([&] { return top() != detail; }, kScreenWait))
            return { false, "the row \"" + name + "\" opened nothing" };
        waitForStill();
        auto* screen = top();
        const std::size_t before = JXSimulator::writtenSettings(wristbandMac).size();
        auto* dials = dynamic_cast<JXDialSetViewController*>(screen);
        if (dials && dials->modelAry().size() < 2) {
            // This wristband offers no other face.
            picture(settingScreenName(static_cast<std::uint32_t>(model->setType)), "The detail screen's row \"" + name + "\"");
            changed.push_back(name + " (no other face to choose)");
        } else if (!changeOneValue(*screen)) {
            failed.push_back(name + " (nothing to change)");
        } else {
            auto* shown = top();
            const auto hint = sendResult(*shown);
            settle(0.2);
            picture(settingScreenName(static_cast<std::uint32_t>(model->setType)), "The detail screen's row \"" + name + "\": one value changed and sent");
            const bool written = JXSimulator::writtenSettings(wristbandMac).size() > before;
            if (auto* alarms = dynamic_cast<JXEventToRemindViewController*>(screen); alarms && !alarmsToTheLimit(*alarms))
                failed.push_back(name + " (the alarm limit or the swipe to delete)");
            if (hint == "设置成功" && written)
                changed.push_back(name);
            else
                failed.push_back(name + " (" + (hint.empty() ? "no answer" : hint) + ")");
        }
        settle(0.8);
        // Back to the detail screen, however deep the change went.
        for (int screens = 0; screens < 3 && top() != detail; ++screens) {
            if (!tapBack())
                break;
        }
        if (top() != detail)
            return { false, "no way back from \"" + name + "\"" };
    }

    // The wristband refuses the next write: the night mode's switch goes back.
    std::string refusedDetail = "no refused write shown";
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row]->setType != 119)
            continue;
        JXSimulator::setWriteResult(wristbandMac, 1);
        tapRow(*detail->tableView(), { 0, static_cast<long>(row) });
        m_pacer.waitFor([&] { return top() != detail; }, kScreenWait);
        settle(0.5);
        auto* screen = top();
        auto* control = screen ? firstSwitch(*screen->view()) : nullptr;
        if (control) {
            const bool was = control->isOn();
            TouchInjector::tapView(*control);
            const auto hint = sendResult(*screen);
            settle(0.4);
            picture("A refused write", "The wristband refuses the change: \"设置失败\" and the stored value back", Road::Failures);
            refusedDetail = hint == "设置失败" && firstSwitch(*screen->view())->isOn() == was ? "a refused write showed 设置失败 and the stored value"
                                                                                           : "a refused write showed \"" + hint + "\"";
        }
        JXSimulator::setWriteResult(wristbandMac, 0);
        settle(1.5);
        TouchInjector::tapView(*m_navigation->navigationBar()->backButton());
        settle(0.6);
    }
    std::string detailText = std::to_string(changed.size()) + " settings changed on their screens and written to the wristband";
    if (!failed.empty())
        detailText += "; not changed: " + joined(failed);
    return { failed.empty() && refusedDetail.starts_with("a refused write showed 设置失败"), detailText + "; " + refusedDetail };
}

UIViewController* DemoTour::pushSettingScreen(const std::string& className, std::uint32_t settingType)
{
    // Looking at the table registers the setting screens' names.
    JXBaseDeviceInfoViewController::settingScreenClassTable();
    auto* detail = dynamic_cast<JXBaseDeviceInfoViewController*>(top());
    const ClassInfo* screenClass = NSClassFromString(className);
    auto screen = screenClass ? std::dynamic_pointer_cast<JXDeviceManagerViewController>(screenClass->make()) : nullptr;
    if (!detail || !screen)
        return nullptr;
    screen->setDevice(detail->device());
    screen->setSettingType(settingType);
    m_navigation->pushViewController(screen, true);
    if (!m_pacer.waitFor([&] { return top() == screen.get(); }, kScreenWait))
        return nullptr;
    waitForStill();
    return screen.get();
}

bool DemoTour::backTo(UIViewController* screen)
{
    for (int screens = 0; screens < 4 && top() != screen; ++screens) {
        if (!tapBack())
            return false;
    }
    return top() == screen;
}

DemoTour::Outcome DemoTour::hostOpenedSettings(const std::string& wristbandMac)
{
    m_wristbandMac = wristbandMac;
    if (!openDetail(wristbandMac))
        return { false, "the wristband's detail screen did not open" };
    auto* detail = top();
    std::vector<std::string> shown;
    auto fail = [&](const std::string& what) {
        backTo(detail);
        return Outcome { false, what };
    };

    // The language: a list where a tap sends the new choice.
    auto* language = pushSettingScreen("JXLanguageSettingViewController", JXK7SettingLanguageData::kSettingType);
    if (!language)
        return fail("the framework has no language screen");
    if (!changeOneValue(*language) || sendResult(*language) != "设置成功")
        return fail("the wristband's language did not change");
    picture("Wristband language", "The host opens the wristband's language; a tap on the user's own language sends it");
    shown.push_back("language");
    if (!backTo(detail))
        return fail("no way back from the language screen");

    // The pool length: its row's wheel, sent on confirm.
    auto* pool = dynamic_cast<JXSwimingViewController*>(pushSettingScreen("JXSwimingViewController", JXK7SettingSwimParamsData::kSettingType));
    if (!pool)
        return fail("the framework has no pool-length screen");
    if (!turnRowWheel(*pool, *pool->tableView(), 0, kPoolRow, "Pool length: wheel", "The pool length's row opens its wheel; a drag chooses a 50 m pool")
        || sendResult(*pool) != "设置成功")
        return fail("the pool length was not sent");
    picture("Pool length", "The host opens the pool length for swim tracking; the new length is sent");
    shown.push_back("pool length");
    if (!backTo(detail))
        return fail("no way back from the pool length");

    // The heart-rate zones: the age on its wheel, the zones below.
    auto* zones = dynamic_cast<JXHrSectionViewController*>(pushSettingScreen("JXHrSectionViewController", JXK7SettingHRSectionData::kSettingType));
    if (!zones)
        return fail("the framework has no heart-rate zone screen");
    picture("Heart-rate zones", "The host opens the heart-rate zones: the user's age and three zones");
    if (!turnRowWheel(*zones, *zones->tableView(), JXHrSectionViewController::kAgeRow, 2, "Heart-rate zones: age wheel",
            "The age row opens its wheel; the zones follow the age"))
        return fail("the age wheel of the heart-rate zones did not open");
    shown.push_back("heart-rate zones");
    if (!backTo(detail))
        return fail("no way back from the heart-rate zones");

    if (!pushSettingScreen("JXSportTypeViewController", 0))
        return fail("the framework has no sport-type screen");
    picture("Sport types", "The host opens the sport types");
    shown.push_back("sport types");
    if (!backTo(detail))
        return fail("no way back from the sport types");
    return { true, joined(shown) + " opened by the host" };
}

std::optional<Value> DemoTour::firmwareOffer(const QVDevice& device)
{
    std::optional<std::pair<int, Value>> offer;
    QVDeviceManager::shareInstance()->checkFirmwareModel(device.model(), device.hardwareVersion(), device.softwareVersion(), device.id(),
        [&offer](int code, const std::string&, const Value& data) { offer = std::make_pair(code, data); });
    if (!m_pacer.waitFor([&] { return offer.has_value(); }, 30) || offer->first != 200
        || !QVWOTAInfoViewController::textForKey(offer->second, kQVWOTADataSoftwareVersionKey))
        return std::nullopt;
    return offer->second;
}

bool DemoTour::canUpgrade(const std::shared_ptr<QVDevice>& device)
{
    auto result = std::make_shared<std::optional<QVWOTAUpgradeCheckResult>>();
    QVWOTAUtility::canUpgradeDevice(device, [result](QVWOTAUpgradeCheckResult got) { *result = got; });
    m_pacer.waitFor([&] { return result->has_value(); }, 5);
    return *result == QVWOTAUpgradeCheckResult::CanUpgrade;
}

bool DemoTour::dragIntoView(UIScrollView& scrollView, UIView& view)
{
    for (int drags = 0; drags < 10; ++drags) {
        m_window->layoutIfNeeded();
        const CGRect visible = CGRectIntersection(scrollView.convertRectToView(scrollView.bounds(), nullptr), m_window->bounds());
        const CGRect frame = view.convertRectToView(view.bounds(), nullptr);
        if (frame.maxY() <= visible.maxY() && frame.minY() >= visible.minY())
            return true;
        // Far enough to get past the finger's slop, not so far that the view passes out of sight.
        const CGFloat away = frame.minY() < visible.minY() ? visible.minY() - frame.minY() : frame.maxY() - visible.maxY();
        const CGFloat distance = (frame.minY() < visible.minY() ? 1 : -1) * std::min(visible.height() / 3, std::max<CGFloat>(away + 8, 40));
        const CGPoint start { visible.midX(), visible.midY() - distance / 2 };
        TouchInjector::panAlongPath({ start, { start.x, start.y + distance }, { start.x, start.y + distance } }, 0.4);
        m_pacer.waitFor([&] { return !scrollView.isDragging() && !scrollView.isDecelerating(); }, 3);
    }
    return false;
}

DemoTour::Outcome DemoTour::upgradeOlderBand(const std::string& mac, const std::string& newVersion)
{
    if (!openDetail(mac))
        return { false, "the older wristband's detail screen did not open" };
    auto* detail = dynamic_cast<JXBaseDeviceInfoViewController*>(top());
    auto device = detail->device();
    const auto ota = firmwareOffer(*device);
    if (!ota)
        return { false, "the server offered the older wristband no newer firmware" };
    if (!m_pacer.waitFor([&] { return canUpgrade(device); }, 30))
        return { false, "the older wristband is not ready for an upgrade" };
    auto info = QVWOTAInfoViewController::make();
    info->setDeviceInfo(device);
    info->setOtaDict(*ota);
    m_navigation->pushViewController(info, true);
    if (!waitForTop<QVWOTAInfoViewController>(kScreenWait) || !TouchInjector::tapView(*info->upgradeButton()))
        return { false, "the info screen's upgrade button did not take the tap" };

    // The checks pass; the older family first asks the user to unpair the band.
    QVWRondelV207HintViewController* hint = nullptr;
    m_pacer.waitFor(
        [&] {
            auto* presented = dynamic_cast<UINavigationController*>(info->presentedViewController());
            hint = presented ? dynamic_cast<QVWRondelV207HintViewController*>(presented->topViewController()) : nullptr;
            return hint && !presented->isBeingPresented();
        },
        kScreenWait);
    if (!hint)
        return { false, "the older wristband's upgrade showed no unpairing steps" };
    picture("Older wristband: unpair it first", "The upgrade button for an older wristband: ignore it in the phone's Bluetooth settings and quit the apps using it");
    if (!dragIntoView(*hint->scrollView(), *hint->gotoSettingButton()) || !TouchInjector::tapView(*hint->gotoSettingButton()))
        return { false, "the unpairing steps' button could not be tapped" };
    if (!m_pacer.waitFor([] { return TKAlertManager::visibleAlert() && !TKAlertManager::visibleAlert()->isAnimating(); }, kScreenWait))
        return { false, "the unpairing steps' check showed no ready alert" };
    picture("Older wristband: ready", "The steps done: the checks pass and the screen says the upgrade can begin");
    if (!DemoKitTour::answerAlert(m_pacer, 0))
        return { false, "the ready alert's button did not take the tap" };

    // The upgrading screen asks once more, over everything, before it starts.
    auto* upgrading = waitForTop<QVWOTAUpgradingViewController>(kScreenWait);
    if (!upgrading || info->presentedViewController())
        return { false, "the ready alert opened no upgrading screen" };
    const auto& pairing = upgrading->v207HintView();
    if (!m_pacer.waitFor([&] { return pairing->window() && pairing->alpha() >= 1; }, kScreenWait))
        return { false, "the upgrading screen showed no pairing hint" };
    picture("Older wristband: pairing hint", "The upgrading screen of an older wristband: ignore the pairing request the band makes while it restarts");
    JXSimulator::scriptNextUpgrade(mac, { static_cast<int>(JXOtaResult::Success), 100, false, newVersion });
    if (!TouchInjector::tapView(*pairing->confirmButton()))
        return { false, "the pairing hint's button did not take the tap" };
    if (!m_pacer.waitFor([&] { return upgrading->viewState() != QVWOTAUpgradeViewState::Upgrading; }, 150))
        return { false, "the older wristband's upgrade did not end" };
    if (upgrading->viewState() != QVWOTAUpgradeViewState::Succeeded)
        return { false, "the older wristband's upgrade failed" };
    // Done; the band restarts, and the phone's Bluetooth with it.
    if (!m_pacer.waitFor([] { return TKAlertManager::visibleAlert() && !TKAlertManager::visibleAlert()->isAnimating(); }, kScreenWait))
        return { false, "the older wristband's upgrade ended without asking to restart Bluetooth" };
    picture("Older wristband: restart Bluetooth", "Upgraded: the older wristband asks the user to turn the phone's Bluetooth off and on");
    if (!DemoKitTour::answerAlert(m_pacer, 0))
        return { false, "the restart alert's button did not take the tap" };
    const auto& finish = upgrading->completeButton();
    if (!m_pacer.waitFor([&] { return finish->alpha() >= 1; }, kScreenWait) || !TouchInjector::tapView(*finish))
        return { false, "the finish button did not take the tap" };
    m_pacer.waitFor([&] { return top() != upgrading; }, kScreenWait);
    return { true, "unpairing steps, the ready alert, the pairing hint and the restart alert; the older wristband now runs " + newVersion };
}

DemoTour::Outcome DemoTour::upgradeFirmware(const std::string& wristbandMac, const std::string& newVersion)
{
    if (!openDetail(wristbandMac))
        return { false, "the wristband's detail screen did not open" };
    // A tap is ignored while the detail screen is still sliding in.
    waitForStill();
    auto* detail = dynamic_cast<JXBaseDeviceInfoViewController*>(top());
    auto device = detail->device();
    auto hub = QVDeviceManager::shareInstance();

    // The host asks the server for newer firmware, as an app does when a device connects.
    const auto offered = firmwareOffer(*device);
    if (!offered)
        return { false, "the server offered no newer firmware" };
    const Value ota = *offered;
    const auto version = QVWOTAInfoViewController::textForKey(ota, kQVWOTADataSoftwareVersionKey);

    // Its pop-up over the details; the upgrade button opens the framework's info screen.
    auto popUp = QVWNewFirmwareView::make();
    popUp->setFrame(m_window->bounds());
    const auto describe = QVWOTAInfoViewController::textForKey(ota, kQVWOTADataDescribeKey).value_or("");
    popUp->setUpWithDeviceName(device->name(), *version, componentsSeparatedByString(describe, kQVWOTADataDescribeStringSeparator));
    auto upgradeChosen = std::make_shared<bool>(false);
    popUp->upgradeButton()->addAction([upgradeChosen](UIControl&) { *upgradeChosen = true; }, UIControlEventTouchUpInside);
    popUp->showInView(m_window, true);
    settle(0.6);
    picture("New firmware pop-up", "The host asks for newer firmware and shows what " + *version + " brings");
    const bool tapped = TouchInjector::tapView(*popUp->upgradeButton());
    popUp->hideAnimated(true);
    if (!tapped || !*upgradeChosen)
        return { false, "the pop-up's upgrade button did not take the tap" };
    auto info = QVWOTAInfoViewController::make();
    info->setDeviceInfo(device);
    info->setOtaDict(ota);
    m_navigation->pushViewController(info, true);
    if (!m_pacer.waitFor([&] { return top() == info.get(); }, kScreenWait))
        return { false, "the info screen did not open" };
    settle(0.8);
    picture("New firmware", "The pop-up's upgrade button: the info screen with the new version and what it brings");

    // Bluetooth off: the check before the upgrade stops it.
    JXSimulator::setPoweredOn(false);
    if (!m_pacer.waitFor([&] { return !hub->isBluetoothEnabled(); }, 5))
        return { false, "Bluetooth did not go off" };
    TouchInjector::tapView(*info->upgradeButton());
    const bool stopped = m_pacer.waitFor([&] { return info->otaBluetoothNotOpenAlertView() && info->otaBluetoothNotOpenAlertView()->isVisible(); }, kScreenWait);
    if (stopped)
        picture("Upgrade with Bluetooth off", "The upgrade button with Bluetooth off: the check asks the user to turn it on", Road::Failures);
    const bool answered = stopped && DemoKitTour::answerAlert(m_pacer, 1);
    JXSimulator::setPoweredOn(true);
    if (!stopped || !answered)
        return { false, "with Bluetooth off the upgrade showed no alert" };
    if (!m_pacer.waitFor([&] { return top() == info.get() && canUpgrade(device); }, 30))
        return { false, "the wristband did not come back after Bluetooth came on" };

    // The file's download fails once; the failure's alert starts again.
    if (!m_fault("FirmwareDownload", "http500"))
        return { false, "the maker server took no fault for the download" };
    if (!TouchInjector::tapView(*info->upgradeButton()))
        return { false, "the upgrade button did not take the tap" };
    auto* upgrading = waitForTop<QVWOTAUpgradingViewController>(kScreenWait);
    if (!upgrading)
        return { false, "the upgrade button opened no upgrading screen" };
    auto failsWith = [&](const std::string& name, const std::string& step) {
        if (!m_pacer.waitFor([&] { return upgrading->viewState() == QVWOTAUpgradeViewState::Failed; }, 60))
            return false;
        settle(0.6);
        picture(name, step, Road::Failures);
        return true;
    };
    if (!failsWith("Download failed", "The firmware file does not download: the failure's alert offers to leave or try again"))
        return { false, "a failed download did not fail the upgrade" };
    // Again, and the wristband gives up part-way.
    JXSimulator::scriptNextUpgrade(wristbandMac, { static_cast<int>(JXOtaResult::Failed), 50, false, "" });
    if (!DemoKitTour::answerAlert(m_pacer, 1))
        return { false, "the download failure's alert did not take the tap" };
    if (!failsWith("Upgrade failed part-way", "Again: the wristband fails half-way through; the alert offers to leave or try again"))
        return { false, "the wristband's failure did not fail the upgrade" };
    JXSimulator::scriptNextUpgrade(wristbandMac, { static_cast<int>(JXOtaResult::Success), 100, false, newVersion });
    if (!DemoKitTour::answerAlert(m_pacer, 1))
        return { false, "the upgrade failure's alert did not take the tap" };
    if (!m_pacer.waitFor([&] { return upgrading->progressView()->progress() >= 40; }, 60))
        return { false, "the ring did not follow the upgrade" };
    picture("Upgrading", "Once more: the file downloaded; the wristband takes it, the ring follows");
    if (!m_pacer.waitFor([&] { return upgrading->viewState() != QVWOTAUpgradeViewState::Upgrading; }, 150))
        return { false, "the upgrade did not end (ring at " + std::to_string(upgrading->progressView()->progress()) + " %)" };
    settle(1.2);
    picture("Upgrade done", "The wristband restarted with the new firmware");
    if (upgrading->viewState() != QVWOTAUpgradeViewState::Succeeded)
        return { false, "the upgrade failed" };
    auto stored = hub->getBoundDevices().value_or(std::vector<std::shared_ptr<QVDevice>> {});
    auto band = std::ranges::find_if(stored, [&](const auto& row) { return row->mac() == wristbandMac; });
    const std::string now = band != stored.end() ? (*band)->softwareVersion().value_or("") : "";
    if (!TouchInjector::tapView(*upgrading->completeButton()))
        return { false, "the finish button did not take the tap" };
    settle(0.8);
    if (now != newVersion)
        return { false, "the wristband's stored version is " + now };
    return { true, "pop-up, info screen; stopped with Bluetooth off, a failed download and a failure part-way, each tried again; the wristband now runs "
            + now };
}

std::optional<std::string> DemoTour::pageValue(WKWebView& webView, const std::string& script)
{
    struct Answer {
        bool done { false };
        std::optional<std::string> text;
    };
    auto answer = std::make_shared<Answer>();
    webView.evaluateJavaScript("String(" + script + ")", [answer](const std::optional<Value>& result, const std::shared_ptr<NSError>& error) {
        answer->done = true;
        if (!error && result && result->is_string())
            answer->text = result->get<std::string>();
    });
    m_pacer.waitForPage([&] { return answer->done; }, 10);
    return answer->text;
}

bool DemoTour::pageReaches(WKWebView& webView, const std::string& condition, double realSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (pageValue(webView, "!!(" + condition + ")") == "true")
            return true;
        m_pacer.waitForPage([] { return false; }, 0.1);
    }
    return false;
}

bool DemoTour::tapBarItem(UIBarButtonItem* item)
{
    auto view = item ? m_navigation->navigationBar()->viewForItem(item) : nullptr;
    return view && TouchInjector::tapView(*view);
}

bool DemoTour::pageShown(QVWWebViewController& screen)
{
    // Shown: set up through the bridge, told it is on screen, every record request answered;
    // then the page's current picture, which is what the window draws of it.
    auto& web = *screen.webView();
    if (!pageReaches(web, "window.qvPage && qvPage.setUpDone === true && qvPage.shows > 0 && qvPage.loading === 0 && qvPage.records !== null"))
        return false;
    auto pictured = std::make_shared<bool>(false);
    web.takeSnapshot([pictured](const std::shared_ptr<UIImage>&, const std::shared_ptr<NSError>&) { *pictured = true; });
    m_pacer.waitForPage([&] { return *pictured; }, 10);
    m_window->layoutIfNeeded();
    return *pictured;
}

DemoTour::Outcome DemoTour::dataPages()
{
    struct Page {
        unsigned number;
        const char* name;
    };
    static constexpr Page kPages[] = { { 1, "Blood pressure" }, { 2, "Heart rate" }, { 3, "Weight" }, { 4, "Sleep" } };
    std::vector<std::string> shown;
    auto records = [&](QVWWebViewController& screen) { return pageValue(*screen.webView(), "qvPage.records.length").value_or("?"); };

    // The server drops the steps page's connection: the screen says it cannot load, and its
    // button loads it again.
    m_navigation->popToRootViewControllerAnimated(false);
    if (!m_fault("DataPage", "drop"))
        return { false, "the maker server took no fault for the data page" };
    QVBluetoothUI::openPage(0);
    auto* steps = waitForTop<QVWWebViewController>(kScreenWait);
    if (!steps)
        return { false, "openPage:0 pushed no web screen" };
    const auto& background = steps->loadingBackgroundView();
    if (!m_pacer.waitForPage(
            [&] { return !background->isHidden() && background->currentState() == QVWGSTableViewBackgroundState::Failed; }, 20))
        return { false, "a page that could not load showed no failure" };
    picture("Data page cannot load", "openPage:0 while the server drops the connection: the page says so and offers to load again", Road::Failures);
    if (!TouchInjector::tapView(*background->failedView()->reloadButton()))
        return { false, "the failure's reload did not take the tap" };
    if (!pageShown(*steps))
        return { false, "the steps page did not load when tried again" };
    picture("Data page Steps", "The failure's button: the steps page loads, sets the bar through the bridge and lists " + records(*steps) + " uploaded records");
    shown.push_back("a failed page loaded again (" + records(*steps) + " steps records)");
    const std::string link = steps->url() ? steps->url()->absoluteString() : "";
    QVWWebViewController* screen = steps;
    for (const auto& page : kPages) {
        // Each page from the host's own screen, as a host's menu would open it.
        m_navigation->popToRootViewControllerAnimated(false);
        QVBluetoothUI::openPage(page.number);
        screen = waitForTop<QVWWebViewController>(kScreenWait);
        if (!screen)
            return { false, std::string("openPage:") + std::to_string(page.number) + " pushed no web screen" };
        if (!pageShown(*screen))
            return { false, std::string(page.name) + ": the page did not set up its bar through the bridge and show its records" };
        const auto count = records(*screen);
        picture(std::string("Data page ") + page.name,
            std::string("openPage:") + std::to_string(page.number) + ": the page sets the bar through the bridge and lists " + count + " uploaded records");
        shown.push_back(std::string(page.name) + " (" + count + " records)");
    }
    // The last page stays open for what a page asks of the screen.
    auto& web = *screen->webView();

    // A JavaScript alert shows as the framework's alert dialog.
    web.evaluateJavaScript("setTimeout(function () { alert('Today\\'s goal reached'); }, 0); true");
    if (!m_pacer.waitForPage([] { return TKAlertManager::visibleAlert() && !TKAlertManager::visibleAlert()->isAnimating(); }, 10))
        return { false, "the page's alert showed no dialog" };
    picture("A page's alert", "The page calls alert(): the framework's alert dialog shows it");
    if (!DemoKitTour::answerAlert(m_pacer, 0))
        return { false, "the alert's button did not take the tap" };

    // A QR picture in the page: a long press offers to open its link, the steps page's address.
    // The maker server draws the QR picture of a text.
    web.evaluateJavaScript("var img = document.createElement('img'); img.id = 'demoQR'; img.src = location.origin + '/icons/qr.png?text=' + "
                           "encodeURIComponent('" + link + "'); img.style.cssText = 'position:fixed;left:80px;top:120px;width:200px;height:200px;z-index:10';"
                           "document.body.appendChild(img); true");
    if (!pageReaches(web, "document.getElementById('demoQR').complete && document.getElementById('demoQR').naturalWidth > 0"))
        return { false, "the QR picture did not load in the page" };
    const CGPoint point = web.convertPointToView(CGPointMake(180, 220), nullptr);
    TouchInjector::longPressAtPoint(point, QVWWebViewController::kLongPressDuration + 0.2);
    QVWActionSheet* menu = nullptr;
    m_pacer.waitForPage(
        [&] {
            for (const auto& view : screen->view()->subviews()) {
                if ((menu = dynamic_cast<QVWActionSheet*>(view.get())))
                    return true;
            }
            return false;
        },
        10);
    if (!menu)
        return { false, "a long press on the QR picture offered no menu" };
    // The page's picture with the QR code in it, under the menu as it slides up.
    if (!pageShown(*screen))
        return { false, "the page with the QR picture did not show" };
    picture("Picture menu", "A long press on a QR picture in the page: save it, or open its link");
    const auto& titles = menu->otherButtonTitles();
    auto qr = std::ranges::find_if(titles, [&](const auto& title) { return title->string() != titles.front()->string(); });
    if (qr == titles.end())
        return { false, "the picture menu offers no QR link" };
    auto cell = menu->tableView()->cellForRowAtIndexPath({ 0, static_cast<long>(qr - titles.begin()) });
    if (!cell || !TouchInjector::tapView(*cell))
        return { false, "the menu's QR option did not take the tap" };
    if (!m_pacer.waitForPage([&] { return top() != screen && dynamic_cast<QVWWebViewController*>(top()); }, 10))
        return { false, "the QR link opened no web screen" };
    auto* opened = dynamic_cast<QVWWebViewController*>(top());
    if (!pageShown(*opened))
        return { false, "the QR link's page did not show its records" };
    picture("The QR link", "The QR code's link opens in a new web screen");
    m_navigation->popToRootViewControllerAnimated(false);
    return { true, joined(shown) + "; a page alert answered; a QR picture's link opened from its menu" };
}

DemoTour::Outcome DemoTour::devicesAndDetail(const std::string& wristbandMac, const std::string& monitorMac)
{
    if (!showDeviceList())
        return { false, "the device list did not open" };
    auto* list = dynamic_cast<QVWMyDeviceListViewController*>(top());
    list->loadBoundDevices();
    settle(0.5);
    std::size_t shown = 0;
    for (const auto& section : list->devices())
        shown += section.size();
    picture("My devices", "The list after binding: the active wristband first");
    auto* detail = openDeviceDetail(wristbandMac);
    if (!detail)
        return { false, "a tap on the wristband's row opened no detail screen" };
    settle(0.5);
    picture("Wristband details", "A tap on the wristband's row");
    const auto rows = detail->dataSourceAry().size();
    if (!showDeviceList())
        return { false, "no way back to the device list" };
    auto* monitor = openDeviceDetail(monitorMac);
    if (!monitor)
        return { false, "a tap on the blood-pressure monitor's row opened no detail screen" };
    settle(0.5);
    picture("Blood-pressure monitor details", "A tap on the blood-pressure monitor's row: no settings, its firmware and the unbind button");
    return { true, std::to_string(shown) + " devices listed; the wristband's detail screen shows " + std::to_string(rows)
            + " rows, the blood-pressure monitor's " + std::to_string(monitor->dataSourceAry().size()) };
}

DemoTour::Outcome DemoTour::uiKit()
{
    m_navigation->popToRootViewControllerAnimated(false);
    settle(0.3);
    DemoKitTour kit(m_pacer, *m_window, *m_navigation, [this](const std::string& name, const std::string& step) { picture(name, step, Road::Kit); });
    auto outcome = kit.run();
    return { outcome.passed, outcome.detail };
}

DemoTour::Outcome DemoTour::unbind(const std::string& mac)
{
    auto* detail = showDeviceList() ? openDeviceDetail(mac) : nullptr;
    if (!detail)
        return { false, "no detail screen for " + mac };
    settle(0.5);
    const long lastRow = static_cast<long>(detail->dataSourceAry().size()) - 1;
    if (!scrollToRow(*detail->tableView(), { 0, lastRow }))
        return { false, "the unbind row cannot be reached" };
    picture("Scale details", "A tap on the scale's row, and a drag down to the unbind button");
    // The server refuses the first unbinding: the screen stays, with the server's word.
    if (!m_fault("QVUnBindingDeviceByDeviceId", "code"))
        return { false, "the maker server took no fault for the unbinding" };
    auto cell = detail->tableView()->cellForRowAtIndexPath({ 0, lastRow });
    if (!cell || !TouchInjector::tapView(*cell))
        return { false, "the unbind button could not be tapped" };
    auto hinting = [&] {
        auto hud = QVWProgressHUD::HUDForView(*detail->view());
        return hud && hud->mode() == QVWProgressHUDIndicatorMode::Text;
    };
    if (!m_pacer.waitFor(hinting, kScreenWait))
        return { false, "a refused unbinding showed no hint" };
    settle(0.2);
    picture("Unbinding refused", "The server refuses the unbinding: the details stay, with the server's reason", Road::Failures);
    if (top() != detail)
        return { false, "the detail screen went away after a refused unbinding" };
    // The hint fades out before the screen takes touches again.
    if (!m_pacer.waitFor([&] { return !showsHUD(*detail->view()); }, kScreenWait))
        return { false, "the refusal's hint stayed" };
    cell = detail->tableView()->cellForRowAtIndexPath({ 0, lastRow });
    if (!cell || !TouchInjector::tapView(*cell))
        return { false, "the unbind button could not be tapped again" };
    if (!waitForTop<QVWMyDeviceListViewController>(kScreenWait))
        return { false, "the detail screen stayed after the unbind" };
    auto* list = dynamic_cast<QVWMyDeviceListViewController*>(top());
    settle(0.5);
    picture("My devices after unbinding", "Back on the list without the unbound device");
    for (const auto& section : list->devices()) {
        for (const auto& device : section) {
            if (device->mac() == mac)
                return { false, mac + " is still listed" };
        }
    }
    return { true, mac + " unbound from its detail screen and gone from the list" };
}
