/*
 * Checks the listener table that hangs on an NSObject: adding, removing and broadcasting per
 * protocol type. The listeners are plain counters, so a test registers some with the owner,
 * broadcasts, and reads how often each was called. The later tests change the table while a
 * broadcast is running, from inside a callback and from several threads. The table holds listeners
 * weakly, so a test has to keep its own shared_ptr for as long as it expects calls.
 */
#include "QVDeviceManager/Utils/NSObject+JXMultiDelegate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

class Listener {
public:
    virtual ~Listener() = default;
    virtual void ping(int) { }
};

class OtherListener {
public:
    virtual ~OtherListener() = default;
    virtual void pong() { }
};

// Implements both protocols, so one object can be registered under either or both and the two
// counts show which broadcast reached it. The onPing hook runs inside the callback, after the
// counts are updated, and lets a test touch the table or drop listeners in mid-broadcast.
class Counter : public Listener, public OtherListener {
public:
    void ping(int value) override
    {
        ++pings;
        last = value;
        if (onPing)
            onPing();
    }
    void pong() override { ++pongs; }

    int pings { 0 };
    int pongs { 0 };
    int last { 0 };
    std::function<void()> onPing;
};

class MultiDelegate : public testing::Test {
protected:
    // The value is captured by copy and handed to each listener, so a test can tell from last
    // which broadcast arrived.
    void ping(int value = 1)
    {
        jx_performforProtocol<Listener>(*owner, [value](Listener& listener) { listener.ping(value); });
    }

    std::shared_ptr<NSObject> owner = std::make_shared<NSObject>();
};

// The second add of the same object must not make a second entry, otherwise pings would be 2 after
// one broadcast.
TEST_F(MultiDelegate, AListenerAddedTwiceIsCalledOncePerBroadcast)
{
    auto counter = std::make_shared<Counter>();
    jx_addDelegate<Listener>(*owner, counter);
    jx_addDelegate<Listener>(*owner, counter);
    ping(7);
    EXPECT_EQ(counter->pings, 1);
    EXPECT_EQ(counter->last, 7);
}

// The table is keyed by protocol type. The first counter is in both lists, yet a Listener
// broadcast leaves its pongs at 0, and the OtherListener broadcast skips the second counter, which
// implements that protocol but was not registered for it.
TEST_F(MultiDelegate, EveryListenerOfTheProtocolIsCalledAndOnlyThem)
{
    auto first = std::make_shared<Counter>();
    auto second = std::make_shared<Counter>();
    jx_addDelegate<Listener>(*owner, first);
    jx_addDelegate<Listener>(*owner, second);
    jx_addDelegate<OtherListener>(*owner, first);
    ping();
    EXPECT_EQ(first->pings, 1);
    EXPECT_EQ(second->pings, 1);
    EXPECT_EQ(first->pongs, 0);

    jx_performforProtocol<OtherListener>(*owner, [](OtherListener& listener) { listener.pong(); });
    EXPECT_EQ(first->pongs, 1);
    EXPECT_EQ(second->pongs, 0);
}

TEST_F(MultiDelegate, ABroadcastWithoutListenersDoesNothing)
{
    int calls = 0;
    jx_performforProtocol<Listener>(*owner, [&](Listener&) { ++calls; });
    EXPECT_EQ(calls, 0);
    // Asking for a protocol that was never registered gives an empty list rather than an error.
    EXPECT_TRUE(jx_delegatesForProtocol(*owner, typeid(Listener)).empty());
}

TEST_F(MultiDelegate, AReleasedListenerIsNeverCalledAndIsDropped)
{
    auto kept = std::make_shared<Counter>();
    auto released = std::make_shared<Counter>();
    std::weak_ptr<Counter> watch = released;
    jx_addDelegate<Listener>(*owner, kept);
    jx_addDelegate<Listener>(*owner, released);
    // Drops the last strong reference. The weak watch then expires at once, which it could not do
    // if the table owned the listener.
    released.reset();

    EXPECT_TRUE(watch.expired()) << "the table must not keep a listener alive";
    ping();
    EXPECT_EQ(kept->pings, 1);
    EXPECT_EQ(jx_delegatesForProtocol(*owner, typeid(Listener)).size(), 1u);
}

TEST_F(MultiDelegate, RemovedListenersAreNoLongerCalled)
{
    auto first = std::make_shared<Counter>();
    auto second = std::make_shared<Counter>();
    jx_addDelegate<Listener>(*owner, first);
    jx_addDelegate<Listener>(*owner, second);
    jx_addDelegate<OtherListener>(*owner, first);

    // Removal takes the raw pointer and names the protocol, so the same object's entry under
    // OtherListener stays; the size check further down relies on that.
    jx_removeDelegate<Listener>(*owner, first.get());
    ping();
    EXPECT_EQ(first->pings, 0);
    EXPECT_EQ(second->pings, 1);

    jx_removeAllDelegatesForProtocol<Listener>(*owner);
    ping();
    EXPECT_EQ(second->pings, 1);
    EXPECT_EQ(jx_delegatesForProtocol(*owner, typeid(OtherListener)).size(), 1u) << "other protocols keep their listeners";

    jx_removeAllDegatesForAllProtocols(*owner);
    EXPECT_TRUE(jx_delegatesForProtocol(*owner, typeid(OtherListener)).empty());
}

// A broadcast works on the listeners registered when it began. The added one therefore has exactly
// one ping after two broadcasts, although adder's hook adds it again during the second.
TEST_F(MultiDelegate, ListenersMayAddAndRemoveListenersDuringABroadcast)
{
    auto adder = std::make_shared<Counter>();
    auto remover = std::make_shared<Counter>();
    auto added = std::make_shared<Counter>();
    auto removed = std::make_shared<Counter>();
    jx_addDelegate<Listener>(*owner, adder);
    jx_addDelegate<Listener>(*owner, remover);
    jx_addDelegate<Listener>(*owner, removed);
    adder->onPing = [&] { jx_addDelegate<Listener>(*owner, added); };
    remover->onPing = [&] { jx_removeDelegate<Listener>(*owner, removed.get()); };

    ping();
    EXPECT_EQ(adder->pings, 1);
    EXPECT_EQ(remover->pings, 1);

    // The count is read here instead of being assumed, because the removed listener may or may not
    // have been called in the first broadcast, depending on the order of calls.
    int removedBefore = removed->pings;
    ping();
    EXPECT_EQ(added->pings, 1) << "a listener added during a broadcast hears the next one";
    EXPECT_EQ(removed->pings, removedBefore) << "a listener removed during a broadcast hears no later one";
}

// The broadcast must hold strong references to its listeners while it runs. With weak ones, the
// first callback would destroy the other listener and calls would stop at 1. Once the broadcast
// returns those references go too, so both watches expire and the table reads as empty.
TEST_F(MultiDelegate, ListenersReleasedDuringABroadcastAreStillSafelyCalled)
{
    auto first = std::make_shared<Counter>();
    auto second = std::make_shared<Counter>();
    std::weak_ptr<Counter> watchFirst = first;
    std::weak_ptr<Counter> watchSecond = second;
    int calls = 0;
    jx_addDelegate<Listener>(*owner, first);
    jx_addDelegate<Listener>(*owner, second);
    // Each releases the other: whichever runs second must still be a live object.
    first->onPing = [&] { ++calls; second.reset(); };
    second->onPing = [&] { ++calls; first.reset(); };

    ping();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(watchFirst.expired());
    EXPECT_TRUE(watchSecond.expired());
    EXPECT_TRUE(jx_delegatesForProtocol(*owner, typeid(Listener)).empty());
}

TEST_F(MultiDelegate, ThreadsAddRemoveAndBroadcastTogether)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    std::atomic<int> calls { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                // A fresh listener per round lives only until the round ends, so the table keeps
                // filling with entries that expire while other threads broadcast.
                auto listener = std::make_shared<Counter>();
                listener->onPing = [&] { ++calls; };
                jx_addDelegate<Listener>(*owner, listener);
                ping();
                // Odd rounds remove the listener explicitly and even rounds just let it go out of
                // scope, so both ways of leaving the table run side by side.
                if (round % 2)
                    jx_removeDelegate<Listener>(*owner, listener.get());
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // At least 4 * 500 = 2000 calls. The number can be higher, since a broadcast also reaches
    // listeners that other threads hold at that moment.
    EXPECT_GE(calls.load(), kThreads * kRounds) << "every broadcast reaches at least the listener its thread holds";
    EXPECT_TRUE(jx_delegatesForProtocol(*owner, typeid(Listener)).empty()) << "every listener is gone or removed";
}

} // namespace
