#pragma once

#include "network/SCNetworkReachabilityFlags.h"

#include <functional>
#include <optional>

// Lets tests and the demo pretend that the network went away or came back. While set, every
// reachability reports the given flags (scheduled ones are told at once), and URL tasks fail
// with NSURLErrorNotConnectedToInternet when the reachable flag is clear.
class ReachabilityOverride {
public:
    static void set(SCNetworkReachabilityFlags flags);
    static void clear();
    static std::optional<SCNetworkReachabilityFlags> current();

    // Called on the setting thread after every change.
    static void setChangeHandler(std::function<void()> handler);
};
