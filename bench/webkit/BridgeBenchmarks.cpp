// The page bridge: asynchronous round trips (page to native handler and back to the page's
// callback) and synchronous calls (page to native handler, blocking), each beside bare
// evaluate-script round trips on the same view, the floor of any native-page exchange here.
// Run under a display (xvfb-run -a).
#include "BenchRatio.h"
#include "WebKitRuns.h"
#include "WebView/JSBridge/QVWKWebViewBridge.h"
#include "dispatch/RunLoop.h"
#include "maker-server/MakerServer.h"
#include "webkit/WebKitEngine.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Round trips the page chains in one benchmark iteration.
constexpr int kChain = 100;

constexpr const char* kPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>
<script>
function chain(count, done) {
    var left = count;
    (function next() {
        if (left-- == 0) { QVJavascriptBridge.callHandler('done', count); return; }
        QVJavascriptBridge.callHandler('echo', { n: left, text: '中文' }, function (reply) { next(); });
    })();
}
function syncCalls(count) {
    var ok = 0;
    for (var i = 0; i < count; i++) {
        var reply = QVJavascriptBridge.callSyncHandler('echo', { n: i, text: '中文' });
        if (reply && reply.n === i) ok++;
    }
    return ok;
}
</script></body></html>)HTML";

struct Bench {
    MakerServer server;
    std::shared_ptr<WKWebView> view;
    std::shared_ptr<QVWKWebViewBridge> bridge;
    int chainsDone { 0 };
    // The page's bridge program answers; the bridge sets it up on pages of the maker's hosts only.
    bool bridgeRuns { false };

    Bench()
    {
        server.start();
        // This server stands for the maker's hosts: its pages get the bridge, its certificate is trusted.
        server.exportEnvironment();
        view = WKWebView::make(CGRectMake(0, 0, 375, 667));
        bridge = QVWKWebViewBridge::bridgeForWebView(view);
        bridge->registerHandler("echo", [](const std::optional<Value>& data, const QVJBResponseCallback& respond) {
            if (respond)
                respond(data);
        });
        bridge->registerHandler("done", [this](const std::optional<Value>&, const QVJBResponseCallback&) { ++chainsDone; });
        bridge->registerSyncHandler("echo", [](const std::optional<Value>& data) -> std::optional<Value> { return data.value_or(Value::object()); });
        view->loadHTMLString(kPage, *NSURL::URLWithString(server.httpsUrl() + "/bench.html"));
        RunLoop::main().runUntil([&] { return !view->isLoading() && view->URL(); }, 30);
        bridge->injectJavascriptFile();
        bridge->nativeDidSetUp();
        bridge->disableJavscriptAlertBoxSafetyTimeout();
        bridgeRuns = evaluate("typeof QVJavascriptBridge") == Value("object");
    }

    std::optional<Value> evaluate(const std::string& script)
    {
        bool done = false;
        std::optional<Value> result;
        view->evaluateJavaScript(script, [&](const std::optional<Value>& value, const std::shared_ptr<NSError>&) {
            result = value;
            done = true;
        });
        RunLoop::main().runUntil([&] { return done; }, 30);
        return result;
    }
};

Bench& bench()
{
    static auto* s_bench = new Bench();
    return *s_bench;
}

// A page without the bridge would leave every chain to its time-out.
bool bridgeRuns(benchmark::State& state)
{
    if (bench().bridgeRuns)
        return true;
    state.SkipWithError("the page has no bridge");
    return false;
}

void BM_EvaluateRoundTrip(benchmark::State& state)
{
    if (!webKitRuns(state))
        return;
    auto& b = bench();
    long i = 0;
    for (auto _ : state) {
        if (b.evaluate("String(" + std::to_string(i) + " * 2)") != Value(std::to_string(i * 2)))
            state.SkipWithError("wrong answer");
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AsyncRoundTripChain(benchmark::State& state)
{
    if (!webKitRuns(state) || !bridgeRuns(state))
        return;
    auto& b = bench();
    for (auto _ : state) {
        int before = b.chainsDone;
        b.view->evaluateJavaScript("chain(" + std::to_string(kChain) + ")");
        if (!RunLoop::main().runUntil([&] { return b.chainsDone > before; }, 60))
            state.SkipWithError("the chain stopped");
    }
    state.SetItemsProcessed(state.iterations() * kChain);
}
BENCHMARK(BM_AsyncRoundTripChain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SyncCallLoop(benchmark::State& state)
{
    if (!webKitRuns(state) || !bridgeRuns(state))
        return;
    auto& b = bench();
    for (auto _ : state) {
        if (b.evaluate("syncCalls(" + std::to_string(kChain) + ")") != Value(kChain))
            state.SkipWithError("a synchronous call failed");
    }
    state.SetItemsProcessed(state.iterations() * kChain);
}
BENCHMARK(BM_SyncCallLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
const bool s_asyncRatio = BenchRatio::add({ "asynchronous page-native-page bridge round trip", "an evaluate-script round trip on the same view",
    { "BM_AsyncRoundTripChain", "", 1.0 / kChain }, { "BM_EvaluateRoundTrip" }, "" });
const bool s_syncRatio = BenchRatio::add({ "synchronous bridge call from the page", "an evaluate-script round trip on the same view",
    { "BM_SyncCallLoop", "", 1.0 / kChain }, { "BM_EvaluateRoundTrip" }, "" });

} // namespace
