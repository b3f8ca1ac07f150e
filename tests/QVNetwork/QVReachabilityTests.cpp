/*
 * Checks how reachability flags become a status, a text and callbacks, and how the client passes
 * changes on as notifications. ReachabilityOverride stands in for the system's flags, so the
 * results do not depend on the machine's network. Changes arrive later than the call that sets
 * them: a test sets the flags, pumps the main run loop until its observer has counted the change,
 * and waits for idle workers before it claims that nothing more came.
 */
#include "QVNetwork/QVReachability.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "dispatch/RunLoop.h"
#include "foundation/NSNotificationCenter.h"
#include "network/ReachabilityOverride.h"
#include "support/WorkersIdle.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>

namespace {

constexpr SCNetworkReachabilityFlags R = kSCNetworkReachabilityFlagsReachable;
constexpr SCNetworkReachabilityFlags T = kSCNetworkReachabilityFlagsTransientConnection;
constexpr SCNetworkReachabilityFlags C = kSCNetworkReachabilityFlagsConnectionRequired;
constexpr SCNetworkReachabilityFlags W = kSCNetworkReachabilityFlagsIsWWAN;
constexpr SCNetworkReachabilityFlags D = kSCNetworkReachabilityFlagsIsDirect;
constexpr SCNetworkReachabilityFlags L = kSCNetworkReachabilityFlagsIsLocalAddress;

class QVReachabilityTest : public ::testing::Test {
protected:
    // The override outlives the monitor it was set for; left in place it would decide the flags
    // seen by later tests.
    void TearDown() override { ReachabilityOverride::clear(); }
};

} // namespace

TEST_F(QVReachabilityTest, StatusFromFlags)
{
    // Status 0 is not reachable, 1 is reachable over WWAN and 2 over WiFi. The text has one place
    // for each flag and a dash where the flag is unset.
    struct Case {
        SCNetworkReachabilityFlags flags;
        bool reachableOnWWAN;
        int status;
        const char* text;
    };
    // C alone leaves the status at 2; together with T it brings it down to 0. W gives 1, or 0 when
    // WWAN is not accepted, while the text stays "WR -------" in both cases.
    const Case cases[] = {
        { 0, true, 0, "-- -------" },
        { R, true, 2, "-R -------" },
        { R | T | C, true, 0, "-R ct-----" }, // a transient link that needs a connection
        { R | C, true, 2, "-R c------" },
        { R | W, true, 1, "WR -------" },
        { R | W, false, 0, "WR -------" },
        { R | L | D, true, 2, "-R -----ld" },
    };
    auto monitor = QVReachability::reachabilityWithHostname("api.example");
    ASSERT_TRUE(monitor);
    for (auto& c : cases) {
        ReachabilityOverride::set(c.flags);
        // Set for each row because one monitor serves the whole table: the false of the sixth row
        // would otherwise carry over to the seventh.
        monitor->setReachableOnWWAN(c.reachableOnWWAN);
        EXPECT_EQ(monitor->currentReachabilityStatus(), c.status) << c.text;
        EXPECT_EQ(monitor->currentReachabilityFlags(), c.text);
        EXPECT_EQ(monitor->reachabilityFlags(), c.flags);
    }
    // A required connection without the transient flag still counts as WiFi, as in the R | C row.
    ReachabilityOverride::set(R | C | kSCNetworkReachabilityFlagsConnectionOnDemand | kSCNetworkReachabilityFlagsInterventionRequired);
    EXPECT_TRUE(monitor->isConnectionRequired());
    EXPECT_TRUE(monitor->isConnectionOnDemand());
    EXPECT_TRUE(monitor->isInterventionRequired());
    EXPECT_EQ(monitor->currentReachabilityString(), "WiFi");
}

TEST_F(QVReachabilityTest, UrlWithAnIpv4HostWatchesItsPort)
{
    struct Case {
        const char* url;
        std::optional<int> port; // nullopt: watched by host name
    };
    // Without a port in the URL the scheme decides: 443 for https and 80 for http. A written port
    // such as 8443 wins.
    const Case cases[] = {
        { "https://127.0.0.1/api", 443 },
        { "http://127.0.0.1/api", 80 },
        { "https://10.0.0.2:8443/", 8443 },
        { "https://api.example/", std::nullopt },
    };
    for (auto& c : cases) {
        auto url = *NSURL::URLWithString(c.url);
        auto address = QVReachability::socketAddressForURL(url);
        ASSERT_EQ(address.has_value(), c.port.has_value()) << c.url;
        if (address) {
            // sin_port is in network byte order, so it has to be converted before the comparison.
            EXPECT_EQ(ntohs(address->sin_port), *c.port) << c.url;
        }
        EXPECT_TRUE(QVReachability::reachabilityWithURL(url)) << c.url;
    }
    EXPECT_FALSE(QVReachability::isIpAddress("api.example"));
}

TEST_F(QVReachabilityTest, NotifierStartsOnceAndTellsBlocksThenTheNotification)
{
    ReachabilityOverride::set(R);
    auto monitor = QVReachability::reachabilityWithHostname("api.example");
    std::atomic<int> reachable { 0 }, unreachable { 0 }, changes { 0 };
    monitor->setReachableBlock([&](QVReachability&) { ++reachable; });
    monitor->setUnreachableBlock([&](QVReachability&) { ++unreachable; });
    monitor->setReachabilityBlock([&](QVReachability&, SCNetworkReachabilityFlags) { ++changes; });
    int posted = 0;
    // The observer is tied to this monitor, so changes posted by another one, such as the
    // client's, are not counted.
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(QVReachability::kChangedNotification, monitor.get(), nullptr,
        [&](const NSNotification&) { ++posted; });

    EXPECT_TRUE(monitor->startNotifier());
    // A second start reports success but must not register again, or the two changes below would
    // be counted as four.
    EXPECT_TRUE(monitor->startNotifier());
    ReachabilityOverride::set(0);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return posted == 1; }, 5));
    ReachabilityOverride::set(R);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return posted == 2; }, 5));
    // The start itself is not reported: the change to 0 gives one unreachable call and the change
    // back to R one reachable call. No extra wait is needed, because the blocks run before the
    // notification that was waited for.
    EXPECT_EQ(unreachable, 1);
    EXPECT_EQ(reachable, 1);
    EXPECT_EQ(changes, 2) << "registered once although started twice";

    monitor->stopNotifier();
    EXPECT_FALSE(monitor->isNotifying());
    ReachabilityOverride::set(0);
    // Without this wait the check below would pass even if a notification were still on its way.
    ASSERT_TRUE(runUntilWorkersIdle());
    EXPECT_EQ(posted, 2);
    // The observer refers to a local counter, so it has to go before the test returns.
    NSNotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST_F(QVReachabilityTest, ClientPostsNetworkStatusChanges)
{
    // Set before monitoring starts, so that the first change reported is the one to 0 below.
    ReachabilityOverride::set(R);
    // The client may have been made by an earlier test: its monitor starts over here.
    ServerCommunicationManager::startNetworkMonitoring();
    std::vector<Value> statuses;
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(ServerCommunicationManager::kNetworkingStatusChangeNotification, nullptr,
        nullptr, [&](const NSNotification& notification) { statuses.push_back(notification.userInfo); });

    EXPECT_TRUE(ServerCommunicationManager::isReachable());
    EXPECT_TRUE(ServerCommunicationManager::isReachableViaWiFi());
    ReachabilityOverride::set(0);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return statuses.size() == 1; }, 5));
    EXPECT_FALSE(ServerCommunicationManager::isReachable());
    ReachabilityOverride::set(R | W);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return statuses.size() == 2; }, 5));
    EXPECT_EQ(statuses, (std::vector<Value> { Value(0), Value(1) }));
    EXPECT_TRUE(ServerCommunicationManager::isReachableViaWWAN());

    std::vector<int> told;
    // Setting the block calls it at once with the present status, here 1 from R | W, without
    // waiting for a change.
    ServerCommunicationManager::networkingStatusChange([&](int status) { told.push_back(status); });
    EXPECT_EQ(told, std::vector<int> { 1 });

    // Monitoring again replaces the monitor: one notification per change still.
    ServerCommunicationManager::startNetworkMonitoring();
    ReachabilityOverride::set(R);
    // The wait accepts more than three so that it also ends if two come together; after the
    // workers are idle the count must be exactly three.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return statuses.size() >= 3; }, 5));
    ASSERT_TRUE(runUntilWorkersIdle());
    EXPECT_EQ(statuses.size(), 3u);
    ServerCommunicationManager::stopNetworkMonitoring();
    NSNotificationCenter::defaultCenter().removeObserver(token.get());
}
