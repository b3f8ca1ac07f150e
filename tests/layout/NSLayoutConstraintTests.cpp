/*
 * Checks how constraints are built, activated and adjusted on small trees of TestItem. The tests
 * build constraints through constraintWithItem and then look at the owner, the active flag or the
 * stored numbers. Refusals show up twice, as a null or unchanged result and as text on stderr,
 * which is captured around the call under test. Parents own their children, so the raw item
 * pointers hold until the root leaves scope.
 */
#include "layout/NSLayoutConstraint.h"

#include "TestItem.h"

#include <gtest/gtest.h>

namespace {

using A = NSLayoutAttribute;
using R = NSLayoutRelation;

TEST(NSLayoutConstraintTests, MeaninglessCombinationsAreRefused)
{
    TestItem root;
    auto* a = root.addChild();
    auto* b = root.addChild();
    struct Case {
        const char* name;
        LayoutItem* first;
        A firstAttribute;
        LayoutItem* second;
        A secondAttribute;
        CGFloat constant;
        bool valid;
    };
    const std::vector<Case> cases = {
        { "position to position", a, A::Left, b, A::Right, 0, true },
        { "size to a constant", a, A::Width, nullptr, A::NotAnAttribute, 10, true },
        { "size to other axis size", a, A::Width, b, A::Height, 0, true },
        { "no first item", nullptr, A::Width, nullptr, A::NotAnAttribute, 10, false },
        { "first attribute missing", a, A::NotAnAttribute, b, A::Left, 0, false },
        { "position to a constant", a, A::Left, nullptr, A::NotAnAttribute, 10, false },
        { "position to a size", a, A::Left, b, A::Width, 0, false },
        { "positions on different axes", a, A::Top, b, A::Leading, 0, false },
        { "constant not finite", a, A::Width, nullptr, A::NotAnAttribute, std::numeric_limits<CGFloat>::infinity(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        // Relation and multiplier stay fixed at Equal and 1, so a row can fail only through its
        // items, attributes or constant.
        auto constraint = NSLayoutConstraint::constraintWithItem(c.first, c.firstAttribute, R::Equal, c.second, c.secondAttribute, 1, c.constant);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(constraint != nullptr, c.valid);
        // A valid constraint must be built silently, and a refused one must leave some message
        // behind.
        EXPECT_EQ(log.empty(), c.valid) << log;
    }
}

TEST(NSLayoutConstraintTests, ActivationInstallsOnTheClosestCommonAncestor)
{
    TestItem root;
    auto* a = root.addChild();
    auto* inner = a->addChild();
    auto* b = root.addChild();
    auto between = NSLayoutConstraint::constraintWithItem(inner, A::Left, R::Equal, b, A::Right, 1, 0);
    auto own = NSLayoutConstraint::constraintWithItem(inner, A::Width, R::Equal, nullptr, A::NotAnAttribute, 1, 4);
    auto toParent = NSLayoutConstraint::constraintWithItem(inner, A::Top, R::Equal, a, A::Top, 1, 0);
    NSLayoutConstraint::activateConstraints({ between, own, toParent });
    // inner lies under a, and b is a's sibling, so root is the nearest item that holds both. A
    // constraint on one item belongs to that item, and one between child and parent belongs to the
    // parent.
    EXPECT_EQ(between->owner(), &root);
    EXPECT_EQ(own->owner(), inner);
    EXPECT_EQ(toParent->owner(), a);
    EXPECT_TRUE(between->isActive());

    NSLayoutConstraint::deactivateConstraints({ between, own });
    EXPECT_FALSE(between->isActive());
    // toParent is still active at this point, but a owns it, so the lists of root and inner must
    // both be empty.
    EXPECT_TRUE(root.constraints().empty());
    EXPECT_TRUE(inner->constraints().empty());

    TestItem elsewhere;
    // The two trees share no ancestor. The constraint can be created, but activation finds no
    // owner, so it logs and stays inactive.
    auto apart = NSLayoutConstraint::constraintWithItem(inner, A::Left, R::Equal, &elsewhere, A::Left, 1, 0);
    testing::internal::CaptureStderr();
    apart->setActive(true);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_FALSE(apart->isActive());
}

TEST(NSLayoutConstraintTests, PriorityIsClampedAndConstantMustBeFinite)
{
    TestItem root;
    auto constraint = NSLayoutConstraint::constraintWithItem(&root, A::Width, R::Equal, nullptr, A::NotAnAttribute, 1, 4);
    // Priorities are held within 1 to 1000: 0 becomes 1, 5000 becomes 1000, and 750 passes
    // unchanged.
    for (auto [given, kept] : std::vector<std::pair<float, float>> { { 0, 1 }, { 5000, 1000 }, { 750, 750 } }) {
        constraint->setPriority(given);
        EXPECT_EQ(constraint->priority(), kept);
    }
    testing::internal::CaptureStderr();
    constraint->setConstant(std::nan(""));
    testing::internal::GetCapturedStderr();
    // NaN is refused, so the 4 given at creation is kept.
    EXPECT_EQ(constraint->constant(), 4);
}

} // namespace
