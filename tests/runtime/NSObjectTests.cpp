/*
 * Checks that a class registered under a name can be found and instantiated through it, that
 * values associated with an object stay with that object, and that a weak reference ends with the
 * last owner.
 */
#include "runtime/ClassRegistry.h"
#include "runtime/NSObject.h"

#include <gtest/gtest.h>

namespace {

class Animal : public NSObject { };
class Dog : public Animal { };
class Stone { };

void registerTestClasses()
{
    ClassRegistry::registerClass<Animal>("Animal");
    ClassRegistry::registerClass<Dog>("Dog");
}

}

TEST(ClassRegistry, FindsRegisteredClassesAndMakesInstances)
{
    registerTestClasses();
    auto* info = NSClassFromString("Dog");
    ASSERT_NE(info, nullptr);
    auto object = info->make();
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->isKindOfClass<Animal>());
    EXPECT_EQ(object->className(), "Dog");
    EXPECT_TRUE(NSClassFromString("Animal")->isInstance(*object));
    // The check runs one way: a Dog passes as an Animal above, but a plain Animal is no Dog.
    EXPECT_FALSE(info->isInstance(*std::make_shared<Animal>()));
}

TEST(ClassRegistry, UnknownNameGivesNothing)
{
    EXPECT_EQ(NSClassFromString("NoSuchResponse"), nullptr);
    EXPECT_EQ(NSClassFromString(""), nullptr);
}

TEST(NSObject, AssociatedObjectsAreKeptPerObjectAndCleared)
{
    static const char key = 0;
    auto first = std::make_shared<Dog>();
    auto second = std::make_shared<Dog>();
    first->setAssociatedObject(&key, std::string("tap"));
    EXPECT_EQ(*first->associated<std::string>(&key), "tap");
    EXPECT_EQ(second->associated<std::string>(&key), nullptr);
    // The key holds a string, so asking for an int gives null instead of a conversion.
    EXPECT_EQ(first->associated<int>(&key), nullptr);
    // Storing an empty std::any is how an association is cleared.
    first->setAssociatedObject(&key, std::any());
    EXPECT_FALSE(first->associatedObject(&key).has_value());
}

TEST(NSObject, WeakReferenceEndsWithTheObject)
{
    std::weak_ptr<NSObject> weak;
    {
        auto dog = std::make_shared<Dog>();
        weak = dog;
        EXPECT_FALSE(weak.expired());
    }
    EXPECT_TRUE(weak.expired());
}
