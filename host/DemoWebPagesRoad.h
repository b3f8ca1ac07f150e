#pragma once

#include "DemoOutcome.h"
#include "DemoRoad.h"

#include <optional>
#include <vector>

class QVWWebViewController;
class WKWebView;

// The facade's data pages in the framework's web screen: one that cannot load, reloaded from
// its failure; the pages 0 to 4, each driving the native bar and showing the user's uploaded
// records; a JavaScript alert; the long-press menu on a QR picture, whose link opens in a new
// web screen.
class DemoWebPagesRoad : public DemoRoad {
public:
    DemoWebPagesRoad(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture, FaultSetter fault);

    DemoOutcome run();

private:
    // The value of a script in the page, waited for on real time; nullopt when none came.
    std::optional<std::string> pageValue(WKWebView& webView, const std::string& script) const;
    // Until the page's condition holds, asked again each time the page says no; false after
    // that many real seconds.
    bool pageReaches(WKWebView& webView, const std::string& condition, double realSeconds = 20) const;
    // Until the data page of the screen shows its records, and its picture is current.
    bool pageShown(QVWWebViewController& screen) const;
    std::string records(QVWWebViewController& screen) const;
    // The steps page while the server drops the connection, then from the failure's button;
    // null when it went otherwise, with *failure.
    QVWWebViewController* failedPageReloaded(std::string* failure);
    // The data pages 1 to 4 from the host's screen; the last one shown, or null with *failure.
    QVWWebViewController* dataPages(std::string* failure);
    // A JavaScript alert in the page, answered.
    std::optional<std::string> pageAlert(WKWebView& web) const;
    // A QR picture in the page whose link, from the long-press menu, opens a new web screen.
    std::optional<std::string> qrLink(QVWWebViewController& screen) const;

    FaultSetter m_fault;
    std::vector<std::string> m_shown;
    // The steps page's address, the QR picture's link.
    std::string m_link;
};
