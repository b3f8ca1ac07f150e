#include "DemoPacer.h"

#include "JXBluetooth/JXSimulator.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "WebView/JSBridge/QVWKWebViewBridge.h"
#include "dispatch/DispatchThreads.h"
#include "dispatch/RunLoop.h"
#include "network/URLTransfer.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindow.h"
#include "webkit/WKWebView.h"

namespace {

// Real time a wait may spend while real work holds the clock: a reply that slow means the
// server or the page's process is gone.
constexpr double kRealLimit = 60;
// A page's own requests and timers run in its process, out of sight of the busy checks: while
// the demo waits on them, each virtual step leaves the page this much real time, so the clock
// cannot race past them.
constexpr double kPageSlice = 0.01;

// The framework's requests from asking to answer, and every transfer under way (the demo's own
// calls to the server, pictures, downloads, log uploads).
bool requestsUnderWay()
{
    return ServerCommunicationManager::GetServerCommunication()->sendedTaskCount() > 0 || URLTransfer::underWayCount() > 0;
}

// A job on a worker queue: the hand-offs between the main queue, the framework's queues and the
// simulated devices, none of which a step may overtake.
bool workersBusy()
{
    return dispatchBlocksUnderWay() > 0;
}

// A page loading, with a script or picture of ours to answer, or owing its bridge a reply.
bool pageBusy(const UIView& view)
{
    if (const auto* page = dynamic_cast<const WKWebView*>(&view)) {
        if (page->isLoading() || page->pendingCallCount() > 0)
            return true;
        auto bridge = std::dynamic_pointer_cast<QVWKWebViewBridge>(page->navigationDelegate());
        if (bridge && !bridge->base()->responseCallbacks().empty())
            return true;
    }
    for (const auto& subview : view.subviews()) {
        if (pageBusy(*subview))
            return true;
    }
    return false;
}

bool pagesBusy()
{
    for (const auto& window : UIApplication::sharedApplication().windows()) {
        if (pageBusy(*window))
            return true;
    }
    return false;
}

void devicesCatchUp()
{
    JXSimulator::waitUntilIdle();
}

}

DemoPacer::DemoPacer(bool virtualClock)
    : m_virtual(virtualClock)
    , m_time({ requestsUnderWay, workersBusy, pagesBusy }, devicesCatchUp)
    , m_pageTime({ requestsUnderWay, workersBusy, pagesBusy }, [] {
        devicesCatchUp();
        RunLoop::main().runOnce(kPageSlice);
    })
{
}

bool DemoPacer::waitFor(const std::function<bool()>& predicate, double seconds)
{
    RunLoop& loop = RunLoop::main();
    if (!m_virtual)
        return loop.runUntil(predicate, seconds);
    const double end = loop.now() + seconds;
    m_time.until([&] { return predicate() || loop.now() >= end; }, kRealLimit);
    return predicate();
}

bool DemoPacer::waitForPage(const std::function<bool()>& predicate, double realSeconds)
{
    if (!m_virtual)
        return RunLoop::main().runUntil(predicate, realSeconds);
    return m_pageTime.until(predicate, realSeconds);
}

void DemoPacer::pause(double seconds)
{
    RunLoop& loop = RunLoop::main();
    if (m_virtual) {
        m_time.pass(seconds, kRealLimit);
        return;
    }
    const double end = loop.now() + seconds;
    while (loop.now() < end)
        loop.runOnce(end - loop.now());
}
