/*
 * Drives the web screens one stage after another and stops at the first stage that goes wrong.
 * run() begins with a load that fails and is retried, goes through the other data pages, then uses
 * the last of them for an alert and a QR picture. The first stage saves the steps page's address,
 * which the QR stage needs, so the order matters. Scripts and snapshots answer through callbacks,
 * so the stages poll through the pacer until the answer is there or the time is up.
 */
#include "DemoWebPagesRoad.h"

#include "DemoKitTour.h"
#include "DemoPacer.h"
#include "DemoTexts.h"

#include "QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWActionSheet.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVFailedView.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundView.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "WebView/WebViewController/QVWWebViewController.h"
#include "foundation/NSURL.h"
#include "graphics/NSAttributedString.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIButton.h"
#include "uikit/UINavigationController.h"
#include "uikit/UITableView.h"
#include "uikit/UIWindow.h"
#include "webkit/WKWebView.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// The real time a page takes at most to answer a script or to draw its picture.
constexpr double kPageAnswerWait = 10;
// The facade's page of the steps' data page.
constexpr unsigned kStepsPage = 0;

}

DemoWebPagesRoad::DemoWebPagesRoad(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture, FaultSetter fault)
    : DemoRoad(pacer, window, navigation, std::move(picture))
    , m_fault(std::move(fault))
{
}

std::optional<std::string> DemoWebPagesRoad::pageValue(WKWebView& webView, const std::string& script) const
{
    struct Answer {
        bool done { false };
        std::optional<std::string> text;
    };
    // Shared with the callback, because an answer may come after the wait has given up and this
    // call has returned; a plain local would be gone by then.
    auto answer = std::make_shared<Answer>();
    // String() turns the script's value into text, so a length of 12 arrives as "12" and passes
    // the is_string check.
    webView.evaluateJavaScript("String(" + script + ")", [answer](const std::optional<Value>& result, const std::shared_ptr<NSError>& error) {
        answer->done = true;
        if (!error && result && result->is_string())
            answer->text = result->get<std::string>();
    });
    m_pacer.waitForPage([&] { return answer->done; }, kPageAnswerWait);
    // A timeout and a script error look the same to the caller: both leave the text unset.
    return answer->text;
}

bool DemoWebPagesRoad::pageReaches(WKWebView& webView, const std::string& condition, double realSeconds) const
{
    struct Question {
        bool asking { false };
        bool yes { false };
    };
    auto question = std::make_shared<Question>();
    // The double negation turns a truthy value into true and undefined, null or 0 into false, so
    // the callback has one word to compare.
    const std::string script = "String(!!(" + condition + "))";
    return m_pacer.waitForPage(
        [&] {
            // One question is out at a time; without the flag, each poll during a slow answer
            // would send the page another script.
            if (!question->yes && !question->asking) {
                // Set before the call, so that a callback running at once could still clear it.
                question->asking = true;
                webView.evaluateJavaScript(script, [question](const std::optional<Value>& result, const std::shared_ptr<NSError>& error) {
                    question->asking = false;
                    // An error counts as a no, so a later poll asks again instead of ending the
                    // wait.
                    question->yes = !error && result && result->is_string() && result->get<std::string>() == "true";
                });
            }
            return question->yes;
        },
        realSeconds);
}

bool DemoWebPagesRoad::pageShown(QVWWebViewController& screen) const
{
    // Shown: set up through the bridge, told it is on screen, every record request answered;
    // then the page's current picture, which is what the window draws of it.
    auto& web = *screen.webView();
    // The test for window.qvPage comes first because naming a missing qvPage directly would throw.
    // The last test also ensures that records() has something to take the length of.
    if (!pageReaches(web, "window.qvPage && qvPage.setUpDone === true && qvPage.shows > 0 && qvPage.loading === 0 && qvPage.records !== null"))
        return false;
    auto pictured = std::make_shared<bool>(false);
    web.takeSnapshot([pictured](const std::shared_ptr<UIImage>&, const std::shared_ptr<NSError>&) { *pictured = true; });
    m_pacer.waitForPage([&] { return *pictured; }, kPageAnswerWait);
    // Settles pending layout before the callers take their own pictures.
    m_window.layoutIfNeeded();
    return *pictured;
}

std::string DemoWebPagesRoad::records(QVWWebViewController& screen) const
{
    // The count goes only into captions and the summary, so a missing answer becomes "?" and does
    // not fail the run.
    return pageValue(*screen.webView(), "qvPage.records.length").value_or("?");
}

QVWWebViewController* DemoWebPagesRoad::failedPageReloaded(std::string* failure)
{
    m_navigation.popToRootViewControllerAnimated(false);
    // The fault has to be set before the page is opened, or the first load could succeed and there
    // would be no failure to show.
    if (!m_fault("DataPage", "drop")) {
        *failure = "the maker server took no fault for the data page";
        return nullptr;
    }
    QVBluetoothUI::openPage(kStepsPage);
    auto* steps = m_finger.waitForTop<QVWWebViewController>();
    if (!steps) {
        *failure = "openPage:0 pushed no web screen";
        return nullptr;
    }
    const auto& background = steps->loadingBackgroundView();
    // Both parts are needed: a visible background in another state, or a failed one that is
    // hidden, does not count.
    if (!m_pacer.waitForPage([&] { return !background->isHidden() && background->currentState() == QVWGSTableViewBackgroundState::Failed; }, 20)) {
        *failure = "a page that could not load showed no failure";
        return nullptr;
    }
    // Taken before the tap, since the reload replaces what this picture is meant to show.
    picture("Data page cannot load", "openPage:0 while the server drops the connection: the page says so and offers to load again", DemoScreenBook::Road::Failures);
    // The tap comes first in the condition, so the wait for the page starts only if the button
    // took it.
    if (!TouchInjector::tapView(*background->failedView()->reloadButton()) || !pageShown(*steps)) {
        *failure = "the steps page did not load when tried again";
        return nullptr;
    }
    const auto count = records(*steps);
    picture("Data page Steps", "The failure's button: the steps page loads, sets the bar through the bridge and lists " + count + " uploaded records");
    m_shown.push_back("a failed page loaded again (" + count + " steps records)");
    // Kept for qrLink(), which makes it the text of the QR picture.
    m_link = steps->url() ? steps->url()->absoluteString() : "";
    return steps;
}

QVWWebViewController* DemoWebPagesRoad::dataPages(std::string* failure)
{
    struct Page {
        unsigned number;
        const char* name;
    };
    // Page 0 is left out because failedPageReloaded() has already shown it.
    static constexpr Page kPages[] = { { 1, "Blood pressure" }, { 2, "Heart rate" }, { 3, "Weight" }, { 4, "Sleep" } };
    QVWWebViewController* screen = nullptr;
    for (const auto& page : kPages) {
        // Each page from the host's own screen, as a host's menu would open it.
        m_navigation.popToRootViewControllerAnimated(false);
        QVBluetoothUI::openPage(page.number);
        const std::string opened = "openPage:" + std::to_string(page.number);
        // The pop to the root above matters here: without it, the previous page's web screen could
        // be taken for the new one.
        screen = m_finger.waitForTop<QVWWebViewController>();
        if (!screen) {
            *failure = opened + " pushed no web screen";
            return nullptr;
        }
        if (!pageShown(*screen)) {
            *failure = std::string(page.name) + ": the page did not set up its bar through the bridge and show its records";
            return nullptr;
        }
        const auto count = records(*screen);
        picture(std::string("Data page ") + page.name, opened + ": the page sets the bar through the bridge and lists " + count + " uploaded records");
        m_shown.push_back(std::string(page.name) + " (" + count + " records)");
    }
    // The Sleep page is still open at this point, as nothing is popped after the last turn; run()
    // carries on with it.
    return screen;
}

// The returned text is the failure, and nullopt means success.
std::optional<std::string> DemoWebPagesRoad::pageAlert(WKWebView& web) const
{
    // A JavaScript alert shows as the framework's alert dialog.
    // In the app's language, as a page told it would speak.
    const auto message = nlohmann::json(demoText("Today's goal reached")).dump();
    // alert() holds up the page's script until it is answered. The timer lets this script finish
    // first and raises the alert afterwards.
    web.evaluateJavaScript("setTimeout(function () { alert(" + message + "); }, 0); true");
    // Also waits for the animation to end, so that the tap meets a dialog at rest.
    if (!m_pacer.waitForPage([] { return TKAlertManager::visibleAlert() && !TKAlertManager::visibleAlert()->isAnimating(); }, kPageAnswerWait))
        return "the page's alert showed no dialog";
    picture("A page's alert", "The page calls alert(): the framework's alert dialog shows it");
    if (!DemoKitTour::answerAlert(m_pacer, 0))
        return "the alert's button did not take the tap";
    return std::nullopt;
}

std::optional<std::string> DemoWebPagesRoad::qrLink(QVWWebViewController& screen) const
{
    // A QR picture in the page: a long press offers to open its link, the steps page's address.
    // The maker server draws the QR picture of a text.
    auto& web = *screen.webView();
    // The address is encoded because characters such as & or # in it would otherwise cut the text
    // short. The final true gives the script a plain result in place of the element that
    // appendChild returns.
    web.evaluateJavaScript("var img = document.createElement('img'); img.id = 'demoQR'; img.src = location.origin + '/icons/qr.png?text=' + "
                           "encodeURIComponent('" + m_link + "'); img.style.cssText = 'position:fixed;left:80px;top:120px;width:200px;height:200px;z-index:10';"
                           "document.body.appendChild(img); true");
    // An image that failed to load also counts as complete; only a natural width above 0 shows
    // that there is a picture.
    if (!pageReaches(web, "document.getElementById('demoQR').complete && document.getElementById('demoQR').naturalWidth > 0"))
        return "the QR picture did not load in the page";
    // The point is the middle of the picture placed above: 80 + 200 / 2 = 180 across and 120 + 200
    // / 2 = 220 down. The press lasts 0.2 seconds longer than the screen's threshold.
    TouchInjector::longPressAtPoint(web.convertPointToView(CGPointMake(180, 220), nullptr), QVWWebViewController::kLongPressDuration + 0.2);
    QVWActionSheet* menu = nullptr;
    m_pacer.waitForPage(
        [&] {
            auto subviews = screen.view()->subviews();
            // Only direct subviews are searched. The pointer is set anew on each poll, so it is
            // null if the menu did not turn up in time.
            auto found = std::ranges::find_if(subviews, [](const auto& view) { return dynamic_cast<QVWActionSheet*>(view.get()) != nullptr; });
            menu = found != subviews.end() ? dynamic_cast<QVWActionSheet*>(found->get()) : nullptr;
            return menu != nullptr;
        },
        kPageAnswerWait);
    // The page's picture with the QR code in it, under the menu as it slides up.
    if (!menu)
        return "a long press on the QR picture offered no menu";
    if (!pageShown(screen))
        return "the page with the QR picture did not show";
    picture("Picture menu", "A long press on a QR picture in the page: save it, or open its link");
    const auto& titles = menu->otherButtonTitles();
    // Takes the first title that differs from the leading one, so no wording has to be known here.
    // With two different titles that is index 1, hence row 1 of section 0. An empty list never
    // reaches front() and leaves the cell null.
    auto qr = std::ranges::find_if(titles, [&](const auto& title) { return title->string() != titles.front()->string(); });
    auto cell = qr != titles.end() ? menu->tableView()->cellForRowAtIndexPath({ 0, static_cast<long>(qr - titles.begin()) }) : nullptr;
    if (!cell || !TouchInjector::tapView(*cell))
        return "the menu's QR option did not take the tap";
    // The old screen is a web screen too, so the type alone would be satisfied before the link had
    // opened anything.
    if (!m_pacer.waitForPage([&] { return m_finger.top() != &screen && dynamic_cast<QVWWebViewController*>(m_finger.top()); }, kPageAnswerWait))
        return "the QR link opened no web screen";
    if (!pageShown(*dynamic_cast<QVWWebViewController*>(m_finger.top())))
        return "the QR link's page did not show its records";
    picture("The QR link", "The QR code's link opens in a new web screen");
    return std::nullopt;
}

DemoOutcome DemoWebPagesRoad::run()
{
    std::string failure;
    auto* screen = failedPageReloaded(&failure);
    // The steps screen serves only as a sign of success here; dataPages() pops it and returns
    // another one.
    if (screen)
        screen = dataPages(&failure);
    if (!screen)
        return { false, failure };
    // The last page stays open for what a page asks of the screen.
    if (auto failed = pageAlert(*screen->webView()))
        return { false, *failed };
    if (auto failed = qrLink(*screen))
        return { false, *failed };
    m_navigation.popToRootViewControllerAnimated(false);
    return { true, joined(m_shown) + "; a page alert answered; a QR picture's link opened from its menu" };
}
