/*
 * Tells whether work that runs on real time is still under way: requests and transfers, jobs on
 * worker queues, and web pages. The checks read live counts or walk the windows' views, so an
 * answer holds only for the moment of asking.
 */
#include "RealWork.h"

#include "JXBluetooth/JXSimulator.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "WebView/JSBridge/QVWKWebViewBridge.h"
#include "dispatch/DispatchThreads.h"
#include "network/URLTransfer.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindow.h"
#include "webkit/WKWebView.h"

namespace {

bool pageBusy(const UIView& view)
{
    if (const auto* page = dynamic_cast<const WKWebView*>(&view)) {
        if (page->isLoading() || page->pendingCallCount() > 0)
            return true;
        // The cast gives null for a page whose navigation delegate is not the bridge, and such a
        // page is judged by the test above alone.
        auto bridge = std::dynamic_pointer_cast<QVWKWebViewBridge>(page->navigationDelegate());
        if (bridge && !bridge->base()->responseCallbacks().empty())
            return true;
    }
    // Web views can sit at any depth, so the search goes down until one is busy.
    for (const auto& subview : view.subviews()) {
        if (pageBusy(*subview))
            return true;
    }
    return false;
}

}

bool RealWork::requests()
{
    return ServerCommunicationManager::GetServerCommunication()->sendedTaskCount() > 0 || URLTransfer::underWayCount() > 0;
}

bool RealWork::workers()
{
    return dispatchBlocksUnderWay() > 0;
}

bool RealWork::pages()
{
    for (const auto& window : UIApplication::sharedApplication().windows()) {
        if (pageBusy(*window))
            return true;
    }
    return false;
}

std::vector<std::function<bool()>> RealWork::checks()
{
    return { requests, workers, pages };
}

void RealWork::devicesCatchUp()
{
    JXSimulator::waitUntilIdle();
}
