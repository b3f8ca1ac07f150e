#pragma once

#include "DemoScreenBook.h"

#include "foundation/Value.h"
#include "graphics/CGGeometry.h"

#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <vector>
#include <string>

class DemoPacer;
class DemoScreenBook;
class JXBaseDeviceInfoViewController;
class JXEventToRemindViewController;
class QVDevice;
class UIBarButtonItem;
class UIScrollView;
class UINavigationController;
class QVWWebViewController;
class WKWebView;
class UITableView;
class UIView;
class UIViewController;
class UIWindow;
struct NSIndexPath;

// The demo's walk through the framework's screens in a host window with a navigation
// controller, driven as a finger would: taps, drags and keys go through hit testing on the
// run loop. After each step the screen the user sees goes into the screen book.
// Main thread only.
class DemoTour {
public:
    struct Outcome {
        bool passed;
        std::string detail;
    };
    using Road = DemoScreenBook::Road;
    // Makes the maker server fail the next request of that name ("DataPage", a route's name...)
    // in the fault table's way ("http500", "drop", "code"); false when the server took no fault.
    using FaultSetter = std::function<bool(const std::string& request, const std::string& kind)>;

    DemoTour(DemoPacer& pacer, DemoScreenBook& book, CGSize screen, FaultSetter fault);
    ~DemoTour();
    DemoTour(const DemoTour&) = delete;
    DemoTour& operator=(const DemoTour&) = delete;

    // The device list as the host opens it, with nothing bound yet.
    Outcome emptyDeviceList();
    // The add button with no device in range (the search gives up), then with Bluetooth off.
    Outcome searchFailures();
    // The add button of the device list, the search with its rings, the choice when more than
    // one device answers, the binding with the random code the wristband shows (mistyped first
    // when asked; refused by the server first when asked, then bound again from the search),
    // and, for a second wristband, the question which one tracks activity, answered with the
    // new one. Ends on the new device's detail screen.
    Outcome addDevice(const std::string& mac, const std::string& label, bool mistypeFirst, bool serverRefusesFirst = false);
    // The list with what the user bound, the wristband's detail screen from a tap on its row,
    // and the blood-pressure monitor's.
    Outcome devicesAndDetail(const std::string& wristbandMac, const std::string& monitorMac);
    // Every setting screen of the wristband's detail screen, changing one value in each (a
    // switch, a row, the picker sheet, the alarm editor with its weekday pop-up, a watch face),
    // then a write the wristband refuses: "设置失败" and the stored value back.
    Outcome settings(const std::string& wristbandMac);
    // The setting screens a host opens itself for the wristband: its language, the pool
    // length, the heart-rate zones and the sport types.
    Outcome hostOpenedSettings(const std::string& wristbandMac);
    // The host asks for newer firmware and shows its pop-up over the wristband's details; its
    // upgrade button opens the info screen. Bluetooth off stops the upgrade there; the file's
    // download fails once, the wristband fails once part-way, each retried from the failure's
    // alert; then the ring to success and the version stored.
    Outcome upgradeFirmware(const std::string& wristbandMac, const std::string& newVersion);
    // A wristband of the older family: the upgrade first shows the steps to unpair it, the
    // ready alert, and the pairing hint on the upgrading screen; then the upgrade to the version.
    Outcome upgradeOlderBand(const std::string& mac, const std::string& newVersion);
    // A data page that cannot load, reloaded from its failure; the data pages 0 to 4 through
    // the facade's openPage:, each driving the native bar and showing the user's uploaded
    // records; a JavaScript alert; the long-press menu on a QR picture, whose link opens in a
    // new web screen.
    Outcome dataPages();
    // Unbinding the device of the MAC address from its detail screen, refused by the server
    // first, back to the list.
    Outcome unbind(const std::string& mac);
    // The UI kit's parts no road above shows, on the host's own screens.
    Outcome uiKit();

    // Closes the host window.
    void close();

private:
    UIViewController* top() const;
    // Waits for a screen of that type on top; null when none comes.
    template<typename Screen> Screen* waitForTop(double seconds);
    // Waits until no push or pop slides the screens any more.
    void waitForStill();
    // A tap on the bar's back button, and the pop it makes; false when there is none to tap.
    bool tapBack();
    bool openDeviceList();
    // Back to the device list, or the list opened again when the stack no longer holds it.
    bool showDeviceList();
    bool backToDeviceList();
    // Drags the table until the row is fully in view; false when it never is.
    bool scrollToRow(UITableView& table, const NSIndexPath& path);
    // Waits until a table or other scroll view stands still after a drag.
    void waitForScrollingToEnd(UITableView& table);
    // Brings the row into view, then taps it.
    bool tapRow(UITableView& table, const NSIndexPath& path);
    bool tapDeviceRow(const std::string& mac);
    // Taps the device's row until its detail screen is on top; null when it never comes.
    JXBaseDeviceInfoViewController* openDeviceDetail(const std::string& mac);
    void settle(double seconds);
    bool typeCode(const std::string& code);
    // The value of a script in the page on top, waited for on real time.
    std::optional<std::string> pageValue(WKWebView& webView, const std::string& script);
    bool pageReaches(WKWebView& webView, const std::string& condition, double realSeconds = 20);
    // Waits until the data page of the screen shows its records, and its picture is current.
    bool pageShown(QVWWebViewController& screen);
    bool tapBarItem(UIBarButtonItem* item);
    bool openDetail(const std::string& mac);
    // Changes one value on the setting screen on top, as its kind asks; false when it has
    // nothing to change.
    bool changeOneValue(UIViewController& screen);
    // The hint that ends a send ("设置成功" or "设置失败"); empty when none came.
    std::string sendResult(UIViewController& screen);
    void picture(const std::string& name, const std::string& step);
    void picture(const std::string& name, const std::string& step, Road road);
    // The search of the add-device screen until it hands over, then the binding of the MAC
    // address; false with *failure when it went otherwise.
    bool searchAndChoose(const std::string& mac, const std::string& label, std::vector<std::string>& heard, std::string* failure);
    // Opens the row's wheel sheet, turns its first wheel by that many rows, pictures it when
    // named and confirms.
    bool turnRowWheel(UIViewController& screen, UITableView& table, long row, long rows, const std::string& name, const std::string& step);
    // Alarms added until the wristband's limit, the hint the add button gives then, and a swipe
    // on the first alarm's row that uncovers its delete button, which the user taps.
    bool alarmsToTheLimit(JXEventToRemindViewController& alarms);
    // Pushes a setting screen of the framework by its class name for the wristband; null when
    // the framework has none of that name.
    UIViewController* pushSettingScreen(const std::string& className, std::uint32_t settingType);
    // The server's newer firmware for the device; nullopt when it offers none.
    std::optional<Value> firmwareOffer(const QVDevice& device);
    // The framework's checks before an upgrade pass.
    bool canUpgrade(const std::shared_ptr<QVDevice>& device);
    // Drags the scroll view until the view in it is wholly in the window; false when it never is.
    bool dragIntoView(UIScrollView& scrollView, UIView& view);
    // Back to the given screen through the bar's back button.
    bool backTo(UIViewController* screen);

    DemoPacer& m_pacer;
    DemoScreenBook& m_book;
    FaultSetter m_fault;
    // The road of the pictures the current part takes.
    Road m_road { Road::Main };
    CGRect m_savedScreen;
    CGFloat m_savedScale;
    std::shared_ptr<UIWindow> m_window;
    std::shared_ptr<UINavigationController> m_navigation;
    std::string m_wristbandMac;
};
