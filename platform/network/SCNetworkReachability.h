#pragma once

#include "dispatch/DispatchQueue.h"
#include "network/SCNetworkReachabilityFlags.h"
#include "runtime/NSObject.h"

#include <sys/socket.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

class SCNetworkReachability;
using SCNetworkReachabilityRef = std::shared_ptr<SCNetworkReachability>;
using SCNetworkReachabilityCallBack = void (*)(const SCNetworkReachabilityRef& target, SCNetworkReachabilityFlags flags, void* info);

struct SCNetworkReachabilityContext {
    long version { 0 };
    void* info { nullptr };
    const void* (*retain)(const void* info) { nullptr };
    void (*release)(const void* info) { nullptr };
    const void* (*copyDescription)(const void* info) { nullptr };
};

// A reachability target: a host name or a socket address. Linux has no reachability service,
// so the flags come from the interfaces and routes: a loopback target is reachable, local and
// direct while loopback is up; any other is reachable (as over Wi-Fi, never WWAN) while
// loopback or an interface with a route is up; otherwise the flags are 0. ReachabilityOverride
// replaces all of this for tests and the demo.
class SCNetworkReachability : public NSObject {
public:
    explicit SCNetworkReachability(std::string hostName);
    explicit SCNetworkReachability(const sockaddr_storage& address);
    ~SCNetworkReachability() override;

    SCNetworkReachabilityFlags currentFlags() const;
    std::string description() const override;

    // The change callback and its context; a null callout removes them.
    void setCallback(SCNetworkReachabilityCallBack callout, const SCNetworkReachabilityContext* context);
    // Where changes are delivered; null stops delivery.
    bool setDispatchQueue(const SCNetworkReachabilityRef& self, dispatch_queue_t queue);
    // Tells the callback on the queue when the flags differ from the last ones seen.
    void deliverIfChanged(const SCNetworkReachabilityRef& self);

private:
    bool isLoopbackTarget() const;
    bool isLinkLocalTarget() const;

    std::string m_hostName;
    std::optional<sockaddr_storage> m_address;
    mutable std::mutex m_mutex;
    SCNetworkReachabilityCallBack m_callout { nullptr };
    SCNetworkReachabilityContext m_context;
    dispatch_queue_t m_queue;
    SCNetworkReachabilityFlags m_lastFlags { 0 };
};

SCNetworkReachabilityRef SCNetworkReachabilityCreateWithName(const char* nodename);
SCNetworkReachabilityRef SCNetworkReachabilityCreateWithAddress(const sockaddr* address);
bool SCNetworkReachabilityGetFlags(const SCNetworkReachabilityRef& target, SCNetworkReachabilityFlags* flags);
bool SCNetworkReachabilitySetCallback(const SCNetworkReachabilityRef& target, SCNetworkReachabilityCallBack callout, SCNetworkReachabilityContext* context);
bool SCNetworkReachabilitySetDispatchQueue(const SCNetworkReachabilityRef& target, dispatch_queue_t queue);
