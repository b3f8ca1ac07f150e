// Web view costs: the first load of a process (WebKit's processes start), a load in a new view
// once they run, and evaluate-script round trips through WKWebView and the main run loop beside
// the same round trips made straight on WebKitGTK with GLib's own loop, the floor here.
// Run under a display (xvfb-run -a).
#include "dispatch/RunLoop.h"
#include "maker-server/DataPages.h"
#include "maker-server/MakerServer.h"
#include "webkit/WKWebView.h"
#include "webkit/WebKitEngine.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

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
    return *NSURL::URLWithString(server().httpUrl() + std::string(DataPages::kWarmUpPath));
}

class LoadWatcher : public WKNavigationDelegate {
public:
    int ends { 0 };
    void webViewDidFinishNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&) override { ++ends; }
    void webViewDidFailProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&, const std::shared_ptr<NSError>&) override { ++ends; }
};

// Makes a view, loads the warm-up page and waits for the end of the load; seconds taken.
double timedLoad()
{
    auto start = std::chrono::steady_clock::now();
    auto view = WKWebView::make(CGRectMake(0, 0, 375, 667));
    auto watcher = std::make_shared<LoadWatcher>();
    view->setNavigationDelegate(watcher);
    view->loadRequest(NSURLRequest(warmUpURL()));
    RunLoop::main().runUntil([&] { return watcher->ends > 0; }, 30);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FirstLoadOfTheProcess(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(timedLoad());
}
BENCHMARK(BM_FirstLoadOfTheProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadInANewView(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(timedLoad());
}
BENCHMARK(BM_LoadInANewView)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

std::shared_ptr<WKWebView> loadedView()
{
    auto view = WKWebView::make(CGRectMake(0, 0, 375, 667));
    auto watcher = std::make_shared<LoadWatcher>();
    view->setNavigationDelegate(watcher);
    view->loadHTMLString("<body>bench</body>", *NSURL::URLWithString(server().httpUrl() + "/"));
    RunLoop::main().runUntil([&] { return watcher->ends > 0; }, 30);
    return view;
}

void BM_EvaluateRoundTrip(benchmark::State& state)
{
    auto view = loadedView();
    long i = 0;
    for (auto _ : state) {
        bool done = false;
        long got = -1;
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
BENCHMARK(BM_EvaluateRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EvaluateRoundTripOnWebKitGTK(benchmark::State& state)
{
    // The same page in a bare WebKitGTK view of the same context, pumped by GLib alone.
    auto context = WebKitEngine::shared().context();
    auto* webView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    GtkWidget* window = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(webView));
    gtk_widget_set_size_request(GTK_WIDGET(webView), 375, 667);
    gtk_widget_show_all(window);
    webkit_web_view_load_html(webView, "<body>bench</body>", (server().httpUrl() + "/").c_str());
    while (webkit_web_view_is_loading(webView))
        g_main_context_iteration(nullptr, TRUE);

    struct Answer {
        bool done = false;
        long value = -1;
    };
    long i = 0;
    for (auto _ : state) {
        Answer answer;
        std::string script = "String(" + std::to_string(i) + " * 2)";
        webkit_web_view_evaluate_javascript(webView, script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* answer = static_cast<Answer*>(data);
                if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr)) {
                    char* text = jsc_value_to_string(value);
                    answer->value = std::atol(text);
                    g_free(text);
                    g_object_unref(value);
                }
                answer->done = true;
            },
            &answer);
        while (!answer.done)
            g_main_context_iteration(nullptr, TRUE);
        if (answer.value != i * 2)
            state.SkipWithError("wrong answer");
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    gtk_widget_destroy(window);
}
BENCHMARK(BM_EvaluateRoundTripOnWebKitGTK)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Prints how the round trips through the view compare with the bare ones.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            double perIteration = run.GetAdjustedRealTime();
            if (run.run_name.function_name == "BM_EvaluateRoundTrip")
                m_wrapped = perIteration;
            else if (run.run_name.function_name == "BM_EvaluateRoundTripOnWebKitGTK")
                m_raw = perIteration;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_wrapped > 0 && m_raw > 0)
            std::printf("evaluate round trip: %.0f per second through WKWebView, %.0f on bare WebKitGTK; WKWebView takes %.2f times as long\n",
                1e6 / m_wrapped, 1e6 / m_raw, m_wrapped / m_raw);
    }

private:
    double m_wrapped { 0 };
    double m_raw { 0 };
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!WebKitEngine::shared().isAvailable())
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
