// How long a data page takes from the facade's openPage to the page's first call of a native
// handler, beside a bare WebKitGTK view loading the same page to its end, the floor here.
// Run under a display (xvfb-run -a).
#include "BenchRatio.h"
#include "QVBluetoothUI.h"
#include "QVBluetoothUIUIConfig.h"
#include "WebView/JSBridge/QVWKWebViewBridge.h"
#include "WebView/QVWStaticUrlManager.h"
#include "WebView/WebViewController/QVWWebViewController.h"
#include "dispatch/RunLoop.h"
#include "maker-server/MakerServer.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "webkit/WKWebView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Waits poll the flag through the run loop. A provisional failure sets it as well as a finished
// load, so such a failure ends the wait at once instead of using up the 30 seconds.
class EndWatcher : public WKNavigationDelegate {
public:
    bool ended { false };
    void webViewDidFinishNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&) override { ended = true; }
    void webViewDidFailProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&, const std::shared_ptr<NSError>&) override { ended = true; }
};

// The server, signed-in account and visible window that both benchmarks share. The constructor
// does all the setup, so none of it falls inside a timed iteration.
struct Host {
    MakerServer server;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UIViewController> root;

    Host()
    {
        server.start();
        server.exportEnvironment();
        // The account is created in the server's own store and its id and token are passed to the
        // UI configuration, so the app acts as a user this server knows.
        auto account = server.store().createAccount("qvdemo", "bench-user");
        auto info = std::make_shared<QVBluetoothUIAccountInfo>();
        info->userId = std::to_string(account.userId);
        info->accessToken = account.accessToken;
        info->tenantName = "qvdemo";
        QVBluetoothUIUIConfig::defaultConfig().setAccountInfo(info);
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 667));
        window = UIWindow::make(UIScreen::mainScreen().bounds());
        navigation = UINavigationController::make();
        root = UIViewController::make();
        navigation->setViewControllers({ root }, false);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // WebKit's processes start once, outside the figures.
        auto view = WKWebView::make(CGRectMake(0, 0, 10, 10));
        auto watcher = std::make_shared<EndWatcher>();
        view->setNavigationDelegate(watcher);
        view->loadRequest(NSURLRequest(*NSURL::URLWithString(QVWStaticUrlManager::shareInstance().stepDetailPageUrlStr())));
        // Pumps the main loop until the warm-up load ends, for at most 30 seconds. The result is
        // not checked, so a timeout does not stop the setup.
        RunLoop::main().runUntil([&] { return watcher->ended; }, 30);
    }
};

Host& host()
{
    // Built on the first call and never deleted, so the server and window last until the process
    // ends and are not torn down during static destruction.
    static Host* s_host = new Host();
    return *s_host;
}

// A new view loads the step page to its end.
void BM_BareLoadOfTheStepPage(benchmark::State& state)
{
    // Called for its effects alone: the server must be running and the warm-up load over before
    // the first iteration is timed.
    host();
    auto url = *NSURL::URLWithString(QVWStaticUrlManager::shareInstance().stepDetailPageUrlStr());
    for (auto _ : state) {
        auto start = Clock::now();
        // Creating the view is inside the timing, as openPage also has to produce a new screen in
        // the other benchmark.
        auto view = WKWebView::make(CGRectMake(0, 0, 375, 603));
        auto watcher = std::make_shared<EndWatcher>();
        view->setNavigationDelegate(watcher);
        view->loadRequest(NSURLRequest(url));
        if (!RunLoop::main().runUntil([&] { return watcher->ended; }, 30))
            state.SkipWithError("the page did not load");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// openPage(0) pushes the step screen; the clock stops at the page's first native call.
void BM_OpenPageToFirstHandlerCall(benchmark::State& state)
{
    auto& shared = host();
    for (auto _ : state) {
        // Returns the stack to the root before the clock starts, so each openPage begins from the
        // same state and the previous web screen is off the stack.
        shared.navigation->setViewControllers({ shared.root }, false);
        auto start = Clock::now();
        QVBluetoothUI::openPage(0);
        // Read straight after openPage, so the push has to be done by the time that call returns.
        // The cast gives null if the top is still the plain root controller.
        auto* screen = dynamic_cast<QVWWebViewController*>(shared.navigation->topViewController());
        if (!screen) {
            state.SkipWithError("no web screen");
            break;
        }
        // Every handler notes the first call before it runs.
        auto called = std::make_shared<std::optional<Clock::time_point>>();
        // Iterating by reference replaces the handlers inside the bridge's own map. Each wrapper
        // copies the original first and shares ownership of the time, so a call arriving after
        // this iteration still finds both alive.
        for (auto& [name, handler] : screen->webViewBridge()->base()->messageHandlers())
            handler = [called, inner = handler](const std::optional<Value>& data, const QVJBResponseCallback& respond) {
                // Later calls leave the time alone, so only the first one counts. The original
                // handler still runs, so the page gets its answer.
                if (!*called)
                    *called = Clock::now();
                inner(data, respond);
            };
        if (!RunLoop::main().runUntil([&] { return called->has_value(); }, 30))
            state.SkipWithError("the page called no handler");
        // Uses the moment noted in the wrapper, not the moment the wait returned: a call at 120 ms
        // noticed by the loop at 125 ms counts as 120 ms. After a timeout the current time stands
        // in.
        state.SetIterationTime(std::chrono::duration<double>(called->value_or(Clock::now()) - start).count());
    }
    // Takes the last iteration's web screen off the shared stack.
    shared.navigation->setViewControllers({ shared.root }, false);
}

BENCHMARK(BM_BareLoadOfTheStepPage)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPageToFirstHandlerCall)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
const bool s_openPageRatio = BenchRatio::add({ "openPage to the data page's first native handler call", "a bare view loading the step page to its end",
    { "BM_OpenPageToFirstHandlerCall" }, { "BM_BareLoadOfTheStepPage" }, "" });

} // namespace
