#pragma once

#include "dispatch/DispatchQueue.h"
#include "foundation/NSURL.h"
#include "network/SCNetworkReachability.h"
#include "runtime/NSObject.h"

#include <netinet/in.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Watches whether a host or address can be reached and over which link. Changes arrive on
// the monitor's serial queue, where the blocks run, and are then posted as
// "kQVReachabilityChangedNotification" on the main queue with the monitor as sender.
class QVReachability : public NSObject {
public:
    static constexpr const char* kChangedNotification = "kQVReachabilityChangedNotification";
    enum Status { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

    using Block = std::function<void(QVReachability&)>;
    using FlagsBlock = std::function<void(QVReachability&, SCNetworkReachabilityFlags)>;

    // Each null when the target cannot be made.
    static std::shared_ptr<QVReachability> reachabilityWithHostname(const std::string& hostname);
    static std::shared_ptr<QVReachability> reachabilityWithHostName(const std::string& hostname) { return reachabilityWithHostname(hostname); }
    static std::shared_ptr<QVReachability> reachabilityWithAddress(const sockaddr* address);
    static std::shared_ptr<QVReachability> reachabilityForInternetConnection();
    static std::shared_ptr<QVReachability> reachabilityForLocalWiFi();
    // An IPv4 host is watched as an address with the URL's port, else 443 for https and 80.
    static std::shared_ptr<QVReachability> reachabilityWithURL(const NSURL& url);
    static bool isIpAddress(const std::string& host);
    // The address reachabilityWithURL watches; nullopt for a URL whose host is a name.
    static std::optional<sockaddr_in> socketAddressForURL(const NSURL& url);

    explicit QVReachability(SCNetworkReachabilityRef reachabilityRef);
    ~QVReachability() override;

    void setReachableBlock(Block block);
    void setUnreachableBlock(Block block);
    void setReachabilityBlock(FlagsBlock block);
    bool reachableOnWWAN() const { return m_reachableOnWWAN; }
    void setReachableOnWWAN(bool reachable) { m_reachableOnWWAN = reachable; }
    const SCNetworkReachabilityRef& reachabilityRef() const { return m_reachabilityRef; }

    bool isReachableWithFlags(SCNetworkReachabilityFlags flags) const;
    bool isReachable() const;
    bool isReachableViaWWAN() const;
    bool isReachableViaWiFi() const;
    bool isConnectionRequired() const;
    bool connectionRequired() const { return isConnectionRequired(); }
    bool isConnectionOnDemand() const;
    bool isInterventionRequired() const;
    Status currentReachabilityStatus() const;
    SCNetworkReachabilityFlags reachabilityFlags() const;
    // "Cellular", "WiFi" or "No Connection", localized by the main bundle.
    std::string currentReachabilityString() const;
    // "WR ctiCDld" with '-' for each clear bit.
    std::string currentReachabilityFlags() const;
    std::string description() const override;

    // True when notifying; a second call changes nothing.
    bool startNotifier();
    void stopNotifier();
    bool isNotifying() const;
    void reachabilityChanged(SCNetworkReachabilityFlags flags);

private:
    static void callback(const SCNetworkReachabilityRef& target, SCNetworkReachabilityFlags flags, void* info);
    std::optional<SCNetworkReachabilityFlags> readFlags() const;

    SCNetworkReachabilityRef m_reachabilityRef;
    dispatch_queue_t m_reachabilitySerialQueue;
    bool m_reachableOnWWAN { true };
    mutable std::mutex m_mutex;
    Block m_reachableBlock;
    Block m_unreachableBlock;
    FlagsBlock m_reachabilityBlock;
    // The monitor itself while notifying, so it lives as long as it is told of changes.
    std::shared_ptr<QVReachability> m_reachabilityObject;
};
