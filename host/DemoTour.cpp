#include "DemoTour.h"

#include "DemoPacer.h"
#include "DemoScreenBook.h"

#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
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
#include "uikit/UIWindow.h"

namespace {

constexpr CGFloat kPictureScale = 2;
// Long enough for a push or pop and the hub's answer on the main queue.
constexpr double kScreenWait = 10;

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
    m_navigation->pushViewController(std::make_shared<QVWMyDeviceListViewController>(), true);
    return waitForTop<QVWMyDeviceListViewController>(kScreenWait) != nullptr;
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
        TouchInjector::panAlongPath({ start, { start.x, start.y + distance } }, 0.6);
        settle(0.3);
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

DemoTour::Outcome DemoTour::devicesAndDetail(const std::string& wristbandMac)
{
    if (!dynamic_cast<QVWMyDeviceListViewController*>(top()) && !backToDeviceList() && !openDeviceList())
        return { false, "the device list did not open" };
    auto* list = dynamic_cast<QVWMyDeviceListViewController*>(top());
    list->loadBoundDevices();
    settle(0.5);
    std::size_t shown = 0;
    for (const auto& section : list->devices())
        shown += section.size();
    picture("My devices", "The list after binding: the active wristband first");
    if (!tapDeviceRow(wristbandMac))
        return { false, "the wristband's row is not in the list" };
    auto* detail = waitForTop<JXBaseDeviceInfoViewController>(kScreenWait);
    if (!detail)
        return { false, "a tap on the wristband's row opened no detail screen" };
    settle(0.5);
    picture("Wristband details", "A tap on the wristband's row");
    return { true, std::to_string(shown) + " devices listed; the wristband's detail screen shows " + std::to_string(detail->dataSourceAry().size())
            + " rows" };
}

DemoTour::Outcome DemoTour::unbind(const std::string& mac)
{
    if (!backToDeviceList() || !tapDeviceRow(mac))
        return { false, "the device's row is not in the list" };
    auto* detail = waitForTop<JXBaseDeviceInfoViewController>(kScreenWait);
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
