/*
 * Checks the flags the reachability calls give for loopback and for a host name, and how a change
 * of the override reaches a registered callback. The callback runs on a dispatch queue while the
 * test body waits on its own thread, so the two meet in one list guarded by a mutex and a
 * condition variable. The fixture clears the override after each test, so a forced value does not
 * leak into the next one.
 */
#include "network/ReachabilityOverride.h"
#include "network/SCNetworkReachability.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

struct Changes {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<SCNetworkReachabilityFlags> flags;

    // False when fewer changes came within five seconds. The count is a minimum, so a surplus
    // change shows only where the list itself is compared.
    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(5), [&] { return flags.size() >= count; });
    }
};

void changed(const SCNetworkReachabilityRef&, SCNetworkReachabilityFlags flags, void* info)
{
    // The info pointer is the one from the context given at registration, so that Changes has to
    // outlive the callback.
    auto& changes = *static_cast<Changes*>(info);
    std::lock_guard lock(changes.mutex);
    changes.flags.push_back(flags);
    changes.arrived.notify_all();
}

SCNetworkReachabilityRef loopbackTarget()
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(443);
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    return SCNetworkReachabilityCreateWithAddress(reinterpret_cast<const sockaddr*>(&address));
}

class ReachabilityTest : public ::testing::Test {
protected:
    void TearDown() override { ReachabilityOverride::clear(); }
};

} // namespace

TEST_F(ReachabilityTest, LoopbackIsReachableLocalAndDirect)
{
    // Starts with bits the expected value lacks, so a call that left them in place would fail the
    // exact comparison.
    SCNetworkReachabilityFlags flags = 0xFFFF;
    ASSERT_TRUE(SCNetworkReachabilityGetFlags(loopbackTarget(), &flags));
    EXPECT_EQ(flags, kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsIsLocalAddress | kSCNetworkReachabilityFlagsIsDirect);
    ASSERT_TRUE(SCNetworkReachabilityGetFlags(SCNetworkReachabilityCreateWithName("api.qvmaker.example"), &flags));
    EXPECT_TRUE(flags & kSCNetworkReachabilityFlagsReachable) << "loopback counts as a link";
    EXPECT_FALSE(flags & kSCNetworkReachabilityFlagsIsWWAN);
    EXPECT_FALSE(SCNetworkReachabilityCreateWithName(""));
    EXPECT_FALSE(SCNetworkReachabilityGetFlags(nullptr, &flags));
}

TEST_F(ReachabilityTest, OverrideChangesAreDeliveredOnTheQueue)
{
    auto target = SCNetworkReachabilityCreateWithName("api.qvmaker.example");
    Changes changes;
    SCNetworkReachabilityContext context { 0, &changes, nullptr, nullptr, nullptr };
    ASSERT_TRUE(SCNetworkReachabilitySetCallback(target, &changed, &context));
    auto queue = dispatch_queue_create("com.brenholt.reachability");
    ASSERT_TRUE(SCNetworkReachabilitySetDispatchQueue(target, queue));

    ReachabilityOverride::set(0);
    ASSERT_TRUE(changes.waitFor(1));
    SCNetworkReachabilityFlags flags = 1;
    SCNetworkReachabilityGetFlags(target, &flags);
    EXPECT_EQ(flags, 0u);

    ReachabilityOverride::set(kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsIsWWAN);
    ASSERT_TRUE(changes.waitFor(2));
    ReachabilityOverride::set(kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsIsWWAN);
    ReachabilityOverride::clear();
    // The repeated value adds no entry, so the third one comes from the clear.
    ASSERT_TRUE(changes.waitFor(3));
    {
        std::lock_guard lock(changes.mutex);
        EXPECT_EQ(changes.flags, (std::vector<SCNetworkReachabilityFlags> { 0, kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsIsWWAN,
                                     kSCNetworkReachabilityFlagsReachable }))
            << "the same flags twice are one change";
    }

    ASSERT_TRUE(SCNetworkReachabilitySetDispatchQueue(target, nullptr));
    ReachabilityOverride::set(0);
    // The empty block waits behind callbacks already queued. The lock comes only afterwards, since
    // a callback still running needs the same mutex.
    dispatch_sync(queue, [] { });
    std::lock_guard lock(changes.mutex);
    EXPECT_EQ(changes.flags.size(), 3u) << "nothing after the queue is removed";
}
