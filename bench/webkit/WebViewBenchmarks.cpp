// Web view costs: the first load of a process (WebKit's processes start), a load in a new view
// once they run, and evaluate-script round trips through WKWebView and the main run loop beside
// the same round trips made straight on WebKitGTK with GLib's own loop, the floor here.
// Run under a display (xvfb-run -a).
#include "BenchRatio.h"
#include "WebKitRuns.h"
#include "dispatch/RunLoop.h"
#include "graphics/GLibPtr.h"
#include "maker-server/DataPages.h"
#include "maker-server/MakerServer.h"
#include "webkit/WKWebView.h"
#include "webkit/WebKitEngine.h"
#include "webkit/WebKitPtr.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <string>

namespace {

// Started on the first call and shared by the benchmarks below. It is never deleted, so no
// destructor runs at exit while something may still use it.
MakerServer& server()
{
    static MakerServer* s_server = [] {
        auto* started = new MakerServer();
        started->start();
        return started;
    }();
    return *s_server;
}

NSURL warmUpURL()
{
    // The result is dereferenced unchecked, so the server's address and the path must together
    // form a valid URL.
    return *NSURL::URLWithString(server().httpUrl() + std::string(DataPages::kWarmUpPath));
}

// Counts a finished load and one that failed provisionally alike, so a waiter need not sit out its
// time limit in either case. A count above 0 says that the load ended, not that it succeeded.
class LoadWatcher : public WKNavigationDelegate {
public:
    int ends { 0 };
    void webViewDidFinishNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&) override { ++ends; }
    void webViewDidFailProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&, const std::shared_ptr<NSError>&) override { ++ends; }
};

// Makes a view, loads the warm-up page and waits for the end of the load; seconds taken.
double timedLoad()
{
    // The clock starts before the view is made, so creating the view is part of the cost.
    auto start = std::chrono::steady_clock::now();
    auto view = WKWebView::make(CGRectMake(0, 0, 375, 667));
    auto watcher = std::make_shared<LoadWatcher>();
    view->setNavigationDelegate(watcher);
    view->loadRequest(NSURLRequest(warmUpURL()));
    // The wait pumps the main run loop and gives up after 30 seconds, so a load that never ends
    // yields a time of about 30 s instead of a hang.
    RunLoop::main().runUntil([&] { return watcher->ends > 0; }, 30);
    // The result is computed before the locals are destroyed, so tearing down the view is not
    // timed.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FirstLoadOfTheProcess(benchmark::State& state)
{
    if (!webKitRuns(state))
        return;
    for (auto _ : state)
        state.SetIterationTime(timedLoad());
}
// One iteration only: a second would find the processes already running. Being registered first
// also puts it ahead of this file's other loads.
BENCHMARK(BM_FirstLoadOfTheProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadInANewView(benchmark::State& state)
{
    if (!webKitRuns(state))
        return;
    for (auto _ : state)
        state.SetIterationTime(timedLoad());
}
// Ten fixed iterations, each with its own view from timedLoad. Run alone through a filter, the
// first of them would carry the start of the processes too.
BENCHMARK(BM_LoadInANewView)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

std::shared_ptr<WKWebView> loadedView()
{
    auto view = WKWebView::make(CGRectMake(0, 0, 375, 667));
    auto watcher = std::make_shared<LoadWatcher>();
    view->setNavigationDelegate(watcher);
    // The markup and base URL match those of the bare WebKitGTK benchmark; change both together or
    // the ratio compares different pages.
    view->loadHTMLString("<body>bench</body>", *NSURL::URLWithString(server().httpUrl() + "/"));
    RunLoop::main().runUntil([&] { return watcher->ends > 0; }, 30);
    return view;
}

void BM_EvaluateRoundTrip(benchmark::State& state)
{
    if (!webKitRuns(state))
        return;
    auto view = loadedView();
    long i = 0;
    for (auto _ : state) {
        bool done = false;
        // No right answer is negative, so -1 marks a missing or non-string reply and fails the
        // check below.
        long got = -1;
        // The script changes with i, so an answer left from an earlier iteration would not pass: i
        // = 21 sends "String(21 * 2)" and expects the text "42", read back as 42.
        view->evaluateJavaScript("String(" + std::to_string(i) + " * 2)", [&](const std::optional<Value>& value, const std::shared_ptr<NSError>&) {
            done = true;
            if (value && value->is_string())
                got = std::stol(value->get<std::string>());
        });
        RunLoop::main().runUntil([&] { return done; }, 10);
        if (got != i * 2)
            state.SkipWithError("wrong answer");
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time is used because the script runs in another process, whose work this process's CPU time
// would miss.
BENCHMARK(BM_EvaluateRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EvaluateRoundTripOnWebKitGTK(benchmark::State& state)
{
    if (!webKitRuns(state))
        return;
    // The same page in a bare WebKitGTK view of the same context, pumped by GLib alone.
    auto context = WebKitEngine::shared().context();
    // Using the engine's own context keeps both sides on the same WebKit setup. The new widget's
    // reference is floating; adding it to the container hands it to the window, so webView stays
    // valid only while the window lives.
    auto* webView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    GtkWindowPtr window(gtk_offscreen_window_new());
    gtk_container_add(GTK_CONTAINER(window.get()), GTK_WIDGET(webView));
    gtk_widget_set_size_request(GTK_WIDGET(webView), 375, 667);
    gtk_widget_show_all(window.get());
    webkit_web_view_load_html(webView, "<body>bench</body>", (server().httpUrl() + "/").c_str());
    // TRUE lets each turn sleep until an event is ready instead of spinning.
    while (webkit_web_view_is_loading(webView))
        g_main_context_iteration(nullptr, TRUE);

    // The callback is a plain C function pointer and cannot capture, so its results travel through
    // this struct as user data.
    struct Answer {
        bool done = false;
        long value = -1;
    };
    long i = 0;
    for (auto _ : state) {
        Answer answer;
        std::string script = "String(" + std::to_string(i) + " * 2)";
        // The length of -1 means that the script ends at its null character; the three nulls leave
        // the script world, source URI and cancellable at their defaults.
        webkit_web_view_evaluate_javascript(webView, script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* answer = static_cast<Answer*>(data);
                // A failed script gives null here, which leaves value at -1 for the check after
                // the wait.
                if (GObjectPtr<JSCValue> value { webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr) }) {
                    GMemoryPtr<char> text(jsc_value_to_string(value.get()));
                    answer->value = std::atol(text.get());
                }
                // Set on failure as well, or the loop below would wait forever.
                answer->done = true;
            },
            &answer);
        // The loop leaves only once the callback has run, so the answer on the stack outlives the
        // pointer handed to WebKit.
        while (!answer.done)
            g_main_context_iteration(nullptr, TRUE);
        if (answer.value != i * 2)
            state.SkipWithError("wrong answer");
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateRoundTripOnWebKitGTK)->Unit(benchmark::kMicrosecond)->UseRealTime();
// The initializer registers the comparison before main runs; the names must match the two
// benchmark functions exactly.
const bool s_evaluateRatio = BenchRatio::add({ "evaluate-script round trip through WKWebView and the main run loop",
    "the same round trip on bare WebKitGTK pumped by GLib", { "BM_EvaluateRoundTrip" }, { "BM_EvaluateRoundTripOnWebKitGTK" }, "" });

} // namespace
