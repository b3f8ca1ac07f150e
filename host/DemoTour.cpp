#include "DemoTour.h"

#include "DemoPacer.h"
#include "DemoScreenBook.h"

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
#include "OTA/QVWOTAInfoViewController.h"
#include "QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWActionSheet.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "WebView/WebViewController/QVWWebViewController.h"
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
#include "uikit/VisibleTexts.h"
#include "uikit/UIWindow.h"

#include <chrono>

namespace {

constexpr CGFloat kPictureScale = 2;
// Long enough for a push or pop and the hub's answer on the main queue.
constexpr double kScreenWait = 10;

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}


// The first switch the user can see, depth first.
UISwitch* firstSwitch(UIView& view)
{
    if (view.isHidden())
        return nullptr;
    if (auto* control = dynamic_cast<UISwitch*>(&view))
        return control;
    for (const auto& subview : view.subviews()) {
        if (auto* found = firstSwitch(*subview))
            return found;
    }
    return nullptr;
}

// The host application's own first screen, under the framework's.
std::shared_ptr<UIViewController> hostHomeScreen()
{
    auto home = UIViewController::make();
    home->setTitle("qvhost");
    home->view()->setBackgroundColor(UIColor::whiteColor());
    auto label = UILabel::make();
    label->setText("A host application");
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFrame(CGRectMake(0, 200, home->view()->bounds().width(), 30));
    home->view()->addSubview(label);
    return home;
}

} // namespace

DemoTour::DemoTour(DemoPacer& pacer, DemoScreenBook& book, CGSize screen)
    : m_pacer(pacer)
    , m_book(book)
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
    return screen;
}

void DemoTour::settle(double seconds)
{
    m_pacer.pause(seconds);
    if (m_window)
        m_window->layoutIfNeeded();
}

void DemoTour::picture(const std::string& name, const std::string& step)
{
    settle(0.5);
    m_book.add(name, step);
}

bool DemoTour::openDeviceList()
{
    QVBluetoothUI::openPage(5);
    if (!waitForTop<QVWMyDeviceListViewController>(kScreenWait))
        return false;
    // The push slides in before the list takes touches.
    settle(0.6);
    return true;
}

bool DemoTour::showDeviceList()
{
    return dynamic_cast<QVWMyDeviceListViewController*>(top()) || backToDeviceList() || openDeviceList();
}

bool DemoTour::backToDeviceList()
{
    for (int screens = 0; screens < 8 && !dynamic_cast<QVWMyDeviceListViewController*>(top()); ++screens) {
        const auto& back = m_navigation->navigationBar()->backButton();
        if (!back || back->isHidden() || !TouchInjector::tapView(*back))
            return false;
        settle(0.6);
    }
    return dynamic_cast<QVWMyDeviceListViewController*>(top()) != nullptr;
}

bool DemoTour::scrollToRow(UITableView& table, const NSIndexPath& path)
{
    const CGRect visible = table.convertRectToView(table.bounds(), nullptr);
    for (int drags = 0; drags < 20; ++drags) {
        const CGRect row = table.convertRectToView(table.rectForRowAtIndexPath(path), nullptr);
        if (row.minY() >= visible.minY() && row.maxY() <= visible.maxY())
            break;
        // A slow drag of a third of the table, without a fling, towards the row.
        const CGFloat distance = (row.minY() < visible.minY() ? 1 : -1) * visible.height() / 3;
        const CGPoint start { visible.midX(), visible.midY() - distance / 2 };
        // Held still at the end, so the table stops where the finger lifts.
        TouchInjector::panAlongPath({ start, { start.x, start.y + distance }, { start.x, start.y + distance } }, 1.2);
        settle(1);
    }
    return table.cellForRowAtIndexPath(path) != nullptr;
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
    const bool typed = TouchInjector::typeText(code);
    settle(0.2);
    return typed;
}

DemoTour::Outcome DemoTour::addDevice(const std::string& mac, const std::string& label, bool mistypeFirst)
{
    if (!showDeviceList())
        return { false, "the device list did not open" };
    auto* list = dynamic_cast<QVWMyDeviceListViewController*>(top());
    if (!TouchInjector::tapView(*list->addNewDeviceButton()))
        return { false, "the add button did not take the tap" };
    auto* container = waitForTop<JXSearchBindContainerViewController>(kScreenWait);
    if (!container)
        return { false, "the add button opened no add-device screen" };
    m_pacer.pause(1.2);
    picture("Searching for " + label, "A tap on the add button: the search runs, its rings spread");

    const auto& search = container->searchVC();
    const auto& chooser = container->chooseBindVC();
    const auto& binding = container->bindingVC();
    // Handed over five seconds after the first device answered.
    m_pacer.waitFor([&] { return container->currentVC() != search; }, JXSearchDeviceViewController::kSearchTimeout + 2);
    std::vector<std::string> heard;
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
        if (row < 0 || !tapRow(*choice.tableView(), { 0, row }) || !TouchInjector::tapView(*choice.button()))
            return { false, label + " is not among the devices found" };
    }
    if (!m_pacer.waitFor([&] { return container->currentVC() == binding; }, 3))
        return { false, "the search handed nothing over" };
    auto& view = *binding->bindingDeviceView();
    auto reach = [&](unsigned state, double seconds) { return m_pacer.waitFor([&] { return view.currentState() == state; }, seconds); };
    if (reach(QVWBindingDeviceViewStateWaitingInputRandomCode, 20)) {
        settle(0.3);
        picture("Random code for " + label, "The wristband shows a code; the entry waits for it above the keyboard");
        const auto shown = JXSimulator::randomCode(mac).value_or("");
        if (mistypeFirst) {
            std::string wrong = shown;
            wrong[0] = shown[0] == '1' ? '2' : '1';
            typeCode(wrong);
            heard.push_back("mistyped " + wrong);
            m_pacer.waitFor([&] { return binding->isInputCodeError() || view.currentState() != QVWBindingDeviceViewStateWaitingInputRandomCode; }, 5);
            settle(0.3);
            picture("Code refused", "A mistyped code: the wristband refuses it and waits for another");
            settle(2.2);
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
    settle(0.8);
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
                if (showsText(*screen.view(), text))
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
        tapRow(*week->tableView(), { 0, 0 });
        tapRow(*week->tableView(), { 0, 2 });
        settle(0.3);
        picture("Alarm weekdays", "A new alarm: the repeat row opens the weekday pop-up");
        if (!TouchInjector::tapView(*week->sureBtn()))
            return false;
        settle(0.6);
        picture("Alarm editor", "Monday and Wednesday ticked; the editor saves with its button");
        return TouchInjector::tapView(*editor->sureBtn());
    }
    if (auto* goal = dynamic_cast<JXGoalSetViewController*>(&screen)) {
        // The goal's value on the picker sheet; the switch sends it.
        if (!tapRow(*goal->tableView(), { 0, JXGoalSetViewController::kValueRow }))
            return false;
        settle(0.6);
        auto* sheet = dynamic_cast<JXSetPickerViewController*>(goal->presentedViewController());
        if (!sheet || sheet->pickerView()->subviews().empty())
            return false;
        TouchInjector::turnWheel(*sheet->pickerView()->subviews().front(), 2, JXSetPickerViewController::kRowHeight);
        picture("Goal on the picker sheet", "The goal's value row opens the picker sheet; a drag turns the wheel");
        if (!TouchInjector::tapView(*sheet->sureBtn()))
            return false;
        settle(0.6);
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

DemoTour::Outcome DemoTour::settings(const std::string& wristbandMac)
{
    m_wristbandMac = wristbandMac;
    if (!openDetail(wristbandMac))
        return { false, "the wristband's detail screen did not open" };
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
        settle(0.5);
        auto* screen = top();
        const std::size_t before = JXSimulator::writtenSettings(wristbandMac).size();
        auto* dials = dynamic_cast<JXDialSetViewController*>(screen);
        if (dials && dials->modelAry().size() < 2) {
            // This wristband offers no other face.
            picture("Setting " + std::to_string(model->setType) + " " + name, "The detail screen's row \"" + name + "\"");
            changed.push_back(name + " (no other face to choose)");
        } else if (!changeOneValue(*screen)) {
            failed.push_back(name + " (nothing to change)");
        } else {
            auto* shown = top();
            const auto hint = sendResult(*shown);
            settle(0.2);
            picture("Setting " + std::to_string(model->setType) + " " + name, "The detail screen's row \"" + name + "\": one value changed and sent");
            const bool written = JXSimulator::writtenSettings(wristbandMac).size() > before;
            if (hint == "设置成功" && written)
                changed.push_back(name);
            else
                failed.push_back(name + " (" + (hint.empty() ? "no answer" : hint) + ")");
        }
        settle(0.8);
        // Back to the detail screen, however deep the change went.
        for (int screens = 0; screens < 3 && top() != detail; ++screens) {
            if (!TouchInjector::tapView(*m_navigation->navigationBar()->backButton()))
                break;
            settle(0.6);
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
            picture("A refused write", "The wristband refuses the change: \"设置失败\" and the stored value back");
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

DemoTour::Outcome DemoTour::upgradeFirmware(const std::string& wristbandMac, const std::string& newVersion)
{
    if (!openDetail(wristbandMac))
        return { false, "the wristband's detail screen did not open" };
    auto* detail = dynamic_cast<JXBaseDeviceInfoViewController*>(top());
    const auto& rows = detail->dataSourceAry();
    auto firmware = std::ranges::find_if(rows, [](const auto& row) { return row->setType == JXBaseDeviceInfoViewController::kFirmwareRow; });
    if (firmware == rows.end())
        return { false, "the detail screen has no firmware row" };
    if (!tapRow(*detail->tableView(), { 0, static_cast<long>(firmware - rows.begin()) }))
        return { false, "the firmware row could not be tapped" };
    // The row asks the server for newer firmware first.
    auto* info = waitForTop<QVWOTAInfoViewController>(kScreenWait);
    if (!info)
        return { false, "the firmware row opened no upgrade: the server offered nothing newer" };
    settle(0.8);
    picture("New firmware", "The firmware row: the server offers " + newVersion + " with what it brings");
    if (!TouchInjector::tapView(*info->upgradeButton()))
        return { false, "the upgrade button did not take the tap" };
    auto* upgrading = waitForTop<QVWOTAUpgradingViewController>(kScreenWait);
    if (!upgrading)
        return { false, "the upgrade button opened no upgrading screen" };
    if (m_pacer.waitFor([&] { return upgrading->progressView()->progress() >= 40; }, 60))
        picture("Upgrading", "The file downloaded; the wristband takes it, the ring follows");
    if (!m_pacer.waitFor([&] { return upgrading->viewState() != QVWOTAUpgradeViewState::Upgrading; }, 150))
        return { false, "the upgrade did not end (ring at " + std::to_string(upgrading->progressView()->progress()) + " %)" };
    settle(1.2);
    picture("Upgrade done", "The wristband restarted with the new firmware");
    if (upgrading->viewState() != QVWOTAUpgradeViewState::Succeeded)
        return { false, "the upgrade failed" };
    auto stored = QVDeviceManager::shareInstance()->getBoundDevices().value_or(std::vector<std::shared_ptr<QVDevice>> {});
    auto band = std::ranges::find_if(stored, [&](const auto& device) { return device->mac() == wristbandMac; });
    const std::string version = band != stored.end() ? (*band)->softwareVersion().value_or("") : "";
    if (!TouchInjector::tapView(*upgrading->completeButton()))
        return { false, "the finish button did not take the tap" };
    settle(0.8);
    if (version != newVersion)
        return { false, "the wristband's stored version is " + version };
    return { true, "info screen, upgrading screen and success; the wristband now runs " + version };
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
        m_pacer.waitForPage([] { return false; }, 0.2);
    }
    return false;
}

bool DemoTour::tapBarItem(UIBarButtonItem* item)
{
    auto view = item ? m_navigation->navigationBar()->viewForItem(item) : nullptr;
    return view && TouchInjector::tapView(*view);
}

DemoTour::Outcome DemoTour::dataPages()
{
    struct Page {
        unsigned number;
        const char* name;
    };
    static constexpr Page kPages[] = { { 0, "Steps" }, { 1, "Blood pressure" }, { 2, "Heart rate" }, { 3, "Weight" }, { 4, "Sleep" } };
    std::vector<std::string> shown;
    for (const auto& page : kPages) {
        // Each page from the host's own screen, as a host's menu would open it.
        m_navigation->popToRootViewControllerAnimated(false);
        settle(0.3);
        QVBluetoothUI::openPage(page.number);
        auto* screen = waitForTop<QVWWebViewController>(kScreenWait);
        if (!screen)
            return { false, std::string("openPage:") + std::to_string(page.number) + " pushed no web screen" };
        auto& web = *screen->webView();
        if (!pageReaches(web, "window.qvPage && qvPage.setUpDone === true && Array.isArray(qvPage.records)"))
            return { false, std::string(page.name) + ": the page did not set up its bar through the bridge" };
        m_pacer.waitForPage([] { return false; }, 1);
        settle(0.3);
        const auto records = pageValue(web, "qvPage.records.length").value_or("?");
        picture(std::string("Data page ") + page.name, std::string("openPage:") + std::to_string(page.number) + ": the page sets the bar through the bridge and lists "
                + records + " uploaded records");
        shown.push_back(std::string(page.name) + " (" + records + " records)");
    }
    m_navigation->popToRootViewControllerAnimated(false);
    settle(0.3);
    QVBluetoothUI::openPage(0);
    auto* stepsPage = waitForTop<QVWWebViewController>(kScreenWait);
    if (!stepsPage || !pageReaches(*stepsPage->webView(), "window.qvPage && qvPage.setUpDone === true"))
        return { false, "the steps page did not open again" };
    auto& web = *stepsPage->webView();

    // A JavaScript alert shows as the framework's alert dialog.
    web.evaluateJavaScript("setTimeout(function () { alert('Today\\'s goal reached'); }, 0); true");
    if (!m_pacer.waitForPage([] { return TKAlertManager::visibleAlert() != nullptr; }, 10))
        return { false, "the page's alert showed no dialog" };
    settle(0.6);
    picture("A page's alert", "The page calls alert(): the framework's alert dialog shows it");
    auto alert = TKAlertManager::visibleAlert();
    auto button = alert ? alert->buttonForIndex(0) : nullptr;
    if (!button || !TouchInjector::tapView(*button))
        return { false, "the alert's button did not take the tap" };
    m_pacer.waitForPage([] { return TKAlertManager::visibleAlert() == nullptr; }, 5);
    settle(0.5);

    // A QR picture in the page: a long press offers to open its link.
    // Its link is the sleep page's address.
    std::string link = stepsPage->url() ? stepsPage->url()->absoluteString() : "";
    if (auto at = link.find("/step/"); at != std::string::npos)
        link.replace(at, 6, "/sleep/");
    // The maker server draws the QR picture of a text.
    web.evaluateJavaScript("var img = document.createElement('img'); img.id = 'demoQR'; img.src = location.origin + '/icons/qr.png?text=' + "
                           "encodeURIComponent('" + link + "'); img.style.cssText = 'position:fixed;left:80px;top:120px;width:200px;height:200px;z-index:10';"
                           "document.body.appendChild(img); true");
    if (!pageReaches(web, "document.getElementById('demoQR').complete && document.getElementById('demoQR').naturalWidth > 0"))
        return { false, "the QR picture did not load in the page" };
    settle(0.3);
    const CGPoint point = web.convertPointToView(CGPointMake(180, 220), nullptr);
    TouchInjector::longPressAtPoint(point, QVWWebViewController::kLongPressDuration + 0.2);
    QVWActionSheet* menu = nullptr;
    m_pacer.waitForPage(
        [&] {
            for (const auto& view : stepsPage->view()->subviews()) {
                if ((menu = dynamic_cast<QVWActionSheet*>(view.get())))
                    return true;
            }
            return false;
        },
        10);
    if (!menu)
        return { false, "a long press on the QR picture offered no menu" };
    settle(0.6);
    picture("Picture menu", "A long press on a QR picture in the page: save it, or open its link");
    const auto& titles = menu->otherButtonTitles();
    auto qr = std::ranges::find_if(titles, [&](const auto& title) { return title->string() != titles.front()->string(); });
    if (qr == titles.end())
        return { false, "the picture menu offers no QR link" };
    auto cell = menu->tableView()->cellForRowAtIndexPath({ 0, static_cast<long>(qr - titles.begin()) });
    if (!cell || !TouchInjector::tapView(*cell))
        return { false, "the menu's QR option did not take the tap" };
    if (!m_pacer.waitForPage([&] { return top() != stepsPage && dynamic_cast<QVWWebViewController*>(top()); }, 10))
        return { false, "the QR link opened no web screen" };
    auto* opened = dynamic_cast<QVWWebViewController*>(top());
    pageReaches(*opened->webView(), "window.qvPage && qvPage.setUpDone === true");
    m_pacer.waitForPage([] { return false; }, 1);
    settle(0.3);
    picture("The QR link", "The QR code's link opens in a new web screen");
    m_navigation->popToRootViewControllerAnimated(false);
    settle(0.3);
    return { true, joined(shown) + "; a page alert answered; a QR picture's link opened from its menu" };
}

DemoTour::Outcome DemoTour::devicesAndDetail(const std::string& wristbandMac)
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
    return { true, std::to_string(shown) + " devices listed; the wristband's detail screen shows " + std::to_string(detail->dataSourceAry().size())
            + " rows" };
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
    auto cell = detail->tableView()->cellForRowAtIndexPath({ 0, lastRow });
    if (!cell || !TouchInjector::tapView(*cell))
        return { false, "the unbind button could not be tapped" };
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
