/*
 * Exercises the notification centre through its two ways of observing: a member function called on
 * a weakly held target, and a block identified by the token returned for it. Each test builds its
 * own centre, so no observers carry over from one to another. Together they pin down which posts
 * reach an observer, on which thread it runs, and what happens when observers come and go during a
 * delivery.
 */
#include "foundation/NSNotificationCenter.h"

#include "dispatch/RunLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class Listener {
public:
    // Records name and payload as one string, so a single vector comparison checks which posts
    // arrived, how often and in what order.
    void tokenInvalid(const NSNotification& notification) { received.push_back(notification.name + ":" + stringValue(notification.userInfo)); }
    std::vector<std::string> received;
};

class ScreenListener : public Listener { };

}

TEST(NSNotificationCenter, TargetObserversAreFilteredAndHeldWeakly)
{
    NSNotificationCenter center;
    int sender = 0;
    int otherSender = 0;
    auto listener = std::make_shared<Listener>();
    auto fromSender = std::make_shared<ScreenListener>(); // a subclass observing with its base's member
    // Without a sender the observer accepts posts from anyone, so it gets "a" and "b"; the next
    // one is tied to &sender and gets only "b".
    center.addObserver(listener, &Listener::tokenInvalid, "AppTokenInvalidKey");
    center.addObserver(fromSender, &Listener::tokenInvalid, "AppTokenInvalidKey", &sender);

    center.postNotificationName("AppTokenInvalidKey", &otherSender, "a");
    center.postNotificationName("AppTokenInvalidKey", &sender, "b");
    center.postNotificationName("Other", &sender, "c");
    EXPECT_EQ(listener->received, (std::vector<std::string> { "AppTokenInvalidKey:a", "AppTokenInvalidKey:b" }));
    EXPECT_EQ(fromSender->received, (std::vector<std::string> { "AppTokenInvalidKey:b" }));

    std::weak_ptr<ScreenListener> weak = fromSender;
    // This was the only strong reference in the test, so the weak pointer expires unless the
    // centre holds one as well. The post of "d" then has to pass over the dead target.
    fromSender.reset();
    EXPECT_TRUE(weak.expired()) << "the centre must not keep a target alive";
    center.postNotificationName("AppTokenInvalidKey", &sender, "d");

    center.removeObserver(listener.get());
    center.postNotificationName("AppTokenInvalidKey", nullptr, "e");
    // The three are "a", "b" and "d"; "e" was posted after the removal.
    EXPECT_EQ(listener->received.size(), 3u);
}

TEST(NSNotificationCenter, BlocksRunSynchronouslyOnThePostersThread)
{
    NSNotificationCenter center;
    std::thread::id seenOn;
    std::vector<std::string> names;
    // An empty name matches any notification, the null sender any poster, and the null queue means
    // that the block runs inside the post itself.
    auto token = center.addObserverForName("", nullptr, nullptr, [&](const NSNotification& notification) {
        seenOn = std::this_thread::get_id();
        names.push_back(notification.name);
    });
    std::thread poster([&] { center.postNotificationName("fromThread"); });
    // Read before join(), because a joined thread no longer has an id to compare with.
    std::thread::id posterId = poster.get_id();
    poster.join();
    EXPECT_EQ(seenOn, posterId);
    center.postNotificationName("second");
    EXPECT_EQ(names, (std::vector<std::string> { "fromThread", "second" }));
    center.removeObserver(token.get());
    center.postNotificationName("third");
    EXPECT_EQ(names.size(), 2u);
}

TEST(NSNotificationCenter, ObserversMayRemoveEachOtherWhileDelivering)
{
    NSNotificationCenter center;
    std::vector<int> calls;
    // Declared before the first block, which captures it by reference, and filled in afterwards.
    // The block reads it only when the post runs.
    std::shared_ptr<NSObject> second;
    auto first = center.addObserverForName("n", nullptr, nullptr, [&](const NSNotification&) {
        calls.push_back(1);
        center.removeObserver(second.get());
        center.addObserverForName("n", nullptr, nullptr, [&](const NSNotification&) { calls.push_back(3); });
    });
    second = center.addObserverForName("n", nullptr, nullptr, [&](const NSNotification&) { calls.push_back(2); });
    // The first block records 1, removes the second and registers a third for the same name. The
    // expected { 1 } means that removal takes effect within the running post while an addition
    // waits for a later one.
    center.postNotificationName("n");
    EXPECT_EQ(calls, (std::vector<int> { 1 })) << "removed before its turn: not called; added during the post: not yet";
}

TEST(NSNotificationCenter, ABlockGivenTheMainQueueRunsThere)
{
    NSNotificationCenter center;
    bool onMain = false;
    center.addObserverForName("n", nullptr, dispatch_get_main_queue(), [&](const NSNotification&) { onMain = RunLoop::isMainThread(); });
    // The main thread sits in join() and runs its loop only afterwards, so the post must queue the
    // block and return. Waiting for the block here would deadlock.
    std::thread([&] { center.postNotificationName("n"); }).join();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return onMain; }, 5));
}
