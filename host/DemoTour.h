#pragma once

#include "graphics/CGGeometry.h"

#include <memory>
#include <optional>
#include <string>

class DemoPacer;
class DemoScreenBook;
class JXBaseDeviceInfoViewController;
class UIBarButtonItem;
class UINavigationController;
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

    DemoTour(DemoPacer& pacer, DemoScreenBook& book, CGSize screen);
    ~DemoTour();
    DemoTour(const DemoTour&) = delete;
    DemoTour& operator=(const DemoTour&) = delete;

    // The device list as the host opens it, with nothing bound yet.
    Outcome emptyDeviceList();
    // The add button of the device list, the search with its rings, the choice when more than
    // one device answers, the binding with the random code the wristband shows (mistyped first
    // when asked), and, for a second wristband, the question which one tracks activity,
    // answered with the new one. Ends on the new device's detail screen.
    Outcome addDevice(const std::string& mac, const std::string& label, bool mistypeFirst);
    // The list with what the user bound, and the wristband's detail screen from a tap on its row.
    Outcome devicesAndDetail(const std::string& wristbandMac);
    // Every setting screen of the wristband's detail screen, changing one value in each (a
    // switch, a row, the picker sheet, the alarm editor with its weekday pop-up, a watch face),
    // then a write the wristband refuses: "设置失败" and the stored value back.
    Outcome settings(const std::string& wristbandMac);
    // The firmware row of the wristband's detail screen: the info screen with the new version,
    // the upgrading screen with its ring part-way and at success, the version stored.
    Outcome upgradeFirmware(const std::string& wristbandMac, const std::string& newVersion);
    // The data pages 0 to 4 through the facade's openPage:, each driving the native bar and
    // showing the user's uploaded records; a JavaScript alert; the long-press menu on a QR
    // picture, whose link opens in a new web screen.
    Outcome dataPages();
    // Unbinding the device of the MAC address from its detail screen, back to the list.
    Outcome unbind(const std::string& mac);
    // Closes the host window.
    void close();

private:
    UIViewController* top() const;
    // Waits for a screen of that type on top; null when none comes.
    template<typename Screen> Screen* waitForTop(double seconds);
    bool openDeviceList();
    // Back to the device list, or the list opened again when the stack no longer holds it.
    bool showDeviceList();
    bool backToDeviceList();
    // Drags the table until the row is fully in view; false when it never is.
    bool scrollToRow(UITableView& table, const NSIndexPath& path);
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
    bool tapBarItem(UIBarButtonItem* item);
    bool openDetail(const std::string& mac);
    // Changes one value on the setting screen on top, as its kind asks; false when it has
    // nothing to change.
    bool changeOneValue(UIViewController& screen);
    // The hint that ends a send ("设置成功" or "设置失败"); empty when none came.
    std::string sendResult(UIViewController& screen);
    void picture(const std::string& name, const std::string& step);

    DemoPacer& m_pacer;
    DemoScreenBook& m_book;
    CGRect m_savedScreen;
    CGFloat m_savedScale;
    std::shared_ptr<UIWindow> m_window;
    std::shared_ptr<UINavigationController> m_navigation;
    std::string m_wristbandMac;
};
