/*
 * Puts up a host window with a navigation controller and runs the demo's roads in it. Each road is
 * an object made for a single call from the shared pacer, window, navigation and picture callback,
 * so the screens one road leaves on the navigation stack are what the next one starts from. The
 * constructor changes the size and scale of the global main screen, and close() restores them. The
 * road methods dereference the window and the navigation, so none may be called after close().
 */
#include "DemoTour.h"

#include "DemoBindingRoad.h"
#include "DemoDeviceListRoad.h"
#include "DemoFirmwareRoad.h"
#include "DemoHostSettingsRoad.h"
#include "DemoKitTour.h"
#include "DemoPacer.h"
#include "DemoScreenBook.h"
#include "DemoSettingsRoad.h"
#include "DemoTexts.h"
#include "DemoWebPagesRoad.h"

#include "graphics/UIColor.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

namespace {

// What a screen takes to come to rest before its picture: the last fades and slides.
constexpr double kRestBeforePicture = 0.5;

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

}

// The main screen's old bounds and scale are saved in the initializer list, before the body
// overwrites them.
DemoTour::DemoTour(DemoPacer& pacer, DemoScreenBook& book, CGSize screen, DemoRoad::FaultSetter fault)
    : m_pacer(pacer)
    , m_book(book)
    , m_fault(std::move(fault))
    , m_savedScreen(UIScreen::mainScreen().bounds())
    , m_savedScale(UIScreen::mainScreen().scale())
{
    // The size has to be set before the window is made, because the window takes its frame from
    // the main screen.
    UIScreen::mainScreen().setBounds({ CGPointZero, screen });
    UIScreen::mainScreen().setScale(DemoScreenBook::kPictureScale);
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
    // A missing window means the tour is closed already. The destructor may therefore follow an
    // explicit close() without restoring the old screen values over newer ones.
    if (!m_window)
        return;
    // Hidden before it is released: the reset gives up only this tour's share, and the window must
    // leave the screen even if something else still holds it.
    m_window->setHidden(true);
    m_window.reset();
    m_navigation.reset();
    UIScreen::mainScreen().setBounds(m_savedScreen);
    UIScreen::mainScreen().setScale(m_savedScale);
}

// The callback keeps a bare pointer to the tour and uses its window, so it must not be called
// after close() or outlive the tour.
DemoRoad::Picture DemoTour::picture()
{
    return [this](const std::string& name, const std::string& step, DemoScreenBook::Road road) {
        // The pause lets running animations end, and the layout pass then applies what is still
        // pending; only after both does the book get the screen.
        m_pacer.pause(kRestBeforePicture);
        m_window->layoutIfNeeded();
        m_book.add(name, step, road);
    };
}

DemoOutcome DemoTour::emptyDeviceList()
{
    return DemoDeviceListRoad(m_pacer, *m_window, *m_navigation, picture(), m_fault).emptyDeviceList();
}

DemoOutcome DemoTour::searchFailures()
{
    return DemoBindingRoad(m_pacer, *m_window, *m_navigation, picture(), m_fault).searchFailures();
}

DemoOutcome DemoTour::addDevice(const std::string& mac, const std::string& label, bool mistypeFirst, bool serverRefusesFirst)
{
    return DemoBindingRoad(m_pacer, *m_window, *m_navigation, picture(), m_fault).addDevice(mac, label, mistypeFirst, serverRefusesFirst);
}

DemoOutcome DemoTour::devicesAndDetail(const std::string& wristbandMac, const std::string& monitorMac)
{
    return DemoDeviceListRoad(m_pacer, *m_window, *m_navigation, picture(), m_fault).devicesAndDetail(wristbandMac, monitorMac);
}

// This road takes no fault setter: it arranges its refused write itself, through JXSimulator.
DemoOutcome DemoTour::settings(const std::string& wristbandMac)
{
    return DemoSettingsRoad(m_pacer, *m_window, *m_navigation, picture(), wristbandMac).run();
}

DemoOutcome DemoTour::hostOpenedSettings(const std::string& wristbandMac)
{
    return DemoHostSettingsRoad(m_pacer, *m_window, *m_navigation, picture(), wristbandMac).run();
}

DemoOutcome DemoTour::upgradeFirmware(const std::string& wristbandMac, const std::string& newVersion)
{
    return DemoFirmwareRoad(m_pacer, *m_window, *m_navigation, picture(), m_fault).upgrade(wristbandMac, newVersion);
}

DemoOutcome DemoTour::upgradeOlderBand(const std::string& mac, const std::string& newVersion)
{
    return DemoFirmwareRoad(m_pacer, *m_window, *m_navigation, picture(), m_fault).upgradeOlderBand(mac, newVersion);
}

DemoOutcome DemoTour::dataPages()
{
    return DemoWebPagesRoad(m_pacer, *m_window, *m_navigation, picture(), m_fault).run();
}

DemoOutcome DemoTour::unbind(const std::string& mac)
{
    return DemoDeviceListRoad(m_pacer, *m_window, *m_navigation, picture(), m_fault).unbind(mac);
}

DemoOutcome DemoTour::uiKit()
{
    // Earlier roads may have left screens on the stack. The kit tour starts from the host's home
    // screen, and without animation no slide is under way when it begins.
    m_navigation->popToRootViewControllerAnimated(false);
    m_pacer.pause(0.3);
    m_window->layoutIfNeeded();
    return DemoKitTour(m_pacer, *m_window, *m_navigation, picture()).run();
}
