/*
 * Checks a list of delegates that does not keep its members alive, and the factories that build
 * handle items. The list tests add small numbered listeners and read the numbers back, so one
 * comparison covers both membership and order. The strong references stay in the tests, and
 * dropping one is how a delegate is made to vanish from the list.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/MultiDelegateLogicManager.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/QVWDetailHandleItem.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/QVWDeviceUserHandleItem.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct Listener : NSObject {
    explicit Listener(int id) : id(id) { }
    int id;
};

// The cast is unchecked and the result is dereferenced at once, so the list passed in must hold
// live Listener objects and nothing else.
std::vector<int> ids(const std::vector<std::shared_ptr<NSObject>>& delegates)
{
    std::vector<int> result;
    for (const auto& delegate : delegates)
        result.push_back(std::static_pointer_cast<Listener>(delegate)->id);
    return result;
}

}

TEST(MultiDelegateLogicManager, EachDelegateOnceInOrderOfAddition)
{
    MultiDelegateLogicManager manager;
    auto a = std::make_shared<Listener>(1);
    auto b = std::make_shared<Listener>(2);
    manager.addDelegate(a);
    manager.addDelegate(b);
    manager.addDelegate(a);
    manager.addDelegate(nullptr);
    EXPECT_EQ(ids(manager.getDelegates()), (std::vector<int> { 1, 2 }));

    auto stranger = std::make_shared<Listener>(3);
    manager.removeDlegate(stranger.get());
    EXPECT_EQ(ids(manager.getDelegates()), (std::vector<int> { 1, 2 }));
    manager.removeDlegate(a.get());
    EXPECT_EQ(ids(manager.getDelegates()), (std::vector<int> { 2 }));
    // With listener 1 gone, b has moved up to index 0, and index 1, now past the end, gives null
    // instead of failing.
    EXPECT_EQ(manager.deleageAtIndex(1), nullptr);
    EXPECT_EQ(manager.deleageAtIndex(0), b);
    manager.removeAllDelegates();
    EXPECT_TRUE(manager.getDelegates().empty());
}

TEST(MultiDelegateLogicManager, ReleasedDelegatesLeaveTheList)
{
    MultiDelegateLogicManager manager;
    auto first = std::make_shared<Listener>(1);
    auto second = std::make_shared<Listener>(2);
    auto third = std::make_shared<Listener>(3);
    auto fourth = std::make_shared<Listener>(4);
    for (const auto& listener : { first, second, third, fourth })
        manager.addDelegate(listener);
    // The braced list in the loop above held copies of the pointers, but they died with the loop,
    // so these resets release the last strong references.
    second.reset();
    third.reset();
    // Reading by index comes before getDelegates, so the lookup itself has to pass over the dead
    // entries: 1 and 4 answer at 0 and 1.
    for (std::size_t index = 0; index < 2; ++index)
        EXPECT_NE(manager.deleageAtIndex(index), nullptr) << index;
    EXPECT_EQ(manager.deleageAtIndex(2), nullptr);
    EXPECT_EQ(ids(manager.getDelegates()), (std::vector<int> { 1, 4 }));

    // A new object at a released one's address is not taken for it.
    auto again = std::make_shared<Listener>(5);
    manager.addDelegate(again);
    EXPECT_EQ(ids(manager.getDelegates()), (std::vector<int> { 1, 4, 5 }));
}

TEST(MultiDelegateLogicManager, SafeFromSeveralThreads)
{
    MultiDelegateLogicManager manager;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&manager, t] {
            for (int i = 0; i < 500; ++i) {
                auto listener = std::make_shared<Listener>(t * 1000 + i);
                manager.addDelegate(listener);
                manager.getDelegates();
                manager.deleageAtIndex(static_cast<std::size_t>(i % 3));
                // Even rounds remove their listener by hand. Odd rounds leave it to expire when
                // the shared pointer goes out of scope, so both ways of leaving run against the
                // other threads and the list must end empty.
                if (i % 2 == 0)
                    manager.removeDlegate(listener.get());
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(manager.getDelegates().empty());
}

TEST(QVWHandleItem, FactoryMakesTheKindAskedFor)
{
    int handled = 0;
    auto item = QVWDeviceUserHandleItem::handleItemWithIdentifier("user", "Ann", [&] { ++handled; });
    // The factory called on the derived class must return that class, not the base, so that
    // callers need no cast.
    static_assert(std::is_same_v<decltype(item), std::shared_ptr<QVWDeviceUserHandleItem>>);
    EXPECT_EQ(item->identifier, "user");
    EXPECT_EQ(item->title, "Ann");
    EXPECT_FALSE(item->isOnOff);
    item->handle();
    EXPECT_EQ(handled, 1);

    auto detail = QVWDetailHandleItem::handleItemWithIdentifier("d", std::nullopt, nullptr);
    EXPECT_TRUE(detail->isKindOfClass<QVWHandleItem>());
    EXPECT_FALSE(detail->title);
    EXPECT_FALSE(QVWHandleItem::handleItemWithIdentifier("x", "y", nullptr)->isKindOfClass<QVWDetailHandleItem>());
}
