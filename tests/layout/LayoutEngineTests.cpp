/*
 * Solves small trees of TestItem nodes and compares the frames written back with numbers worked
 * out by hand. The tests tie items together with the pin helpers and run a pass on the root. Many
 * then change a constant, a priority, the text or the tree and run another pass on the same root,
 * which covers the state carried between passes. Write counters on the items show that a pass left
 * something untouched, and captured stderr shows whether a conflict was reported. Each tree is
 * local to its test or loop turn, so no layout state passes from one test to another.
 */
#include "layout/LayoutEngine.h"

#include "TestItem.h"
#include "uikit/GeometryPrinters.h"

#include <gtest/gtest.h>

namespace {

using A = NSLayoutAttribute;
using R = NSLayoutRelation;

// A macro rather than a function, so that a failure is reported at the line of the calling test.
// The frame is in the coordinates of the item's superitem.
#define EXPECT_FRAME(item, x, y, w, h) EXPECT_EQ((item)->frame(), CGRectMake(x, y, w, h))

TEST(LayoutEngineTests, SmallSystemsGiveTheirFrames)
{
    // A case builds its tree inside a function because the constraints need the live root, which
    // is made anew for each case.
    struct Case {
        const char* name;
        // Builds children of a 320 x 100 root and returns them with their expected frames.
        std::function<std::vector<std::pair<TestItem*, CGRect>>(TestItem&)> build;
    };
    const std::vector<Case> cases = {
        { "equal-width siblings between margins", [](TestItem& root) {
             auto* a = root.addChild();
             auto* b = root.addChild();
             pinEqual(a, A::Left, &root, A::Left, 10);
             pinEqual(b, A::Left, a, A::Right, 10);
             pinEqual(b, A::Right, &root, A::Right, -10);
             // Neither item has a width of its own. The chain of margins leaves 320 - 10 - 10 - 10
             // = 290, and this equality splits it into 145 each, so b starts at 10 + 145 + 10 =
             // 165.
             pinEqual(a, A::Width, b, A::Width);
             for (auto* item : { a, b }) {
                 pinEqual(item, A::Top, &root, A::Top, 10);
                 pinEqual(item, A::Bottom, &root, A::Bottom, -10);
             }
             return std::vector<std::pair<TestItem*, CGRect>> { { a, CGRectMake(10, 10, 145, 80) }, { b, CGRectMake(165, 10, 145, 80) } };
         } },
        { "centring with a fixed size", [](TestItem& root) {
             auto* a = root.addChild();
             pinSize(a, A::Width, 100);
             pinSize(a, A::Height, 50);
             // The origin follows from centre and size: (320 - 100) / 2 = 110 and (100 - 50) / 2 =
             // 25.
             pinEqual(a, A::CenterX, &root, A::CenterX);
             pinEqual(a, A::CenterY, &root, A::CenterY);
             return std::vector<std::pair<TestItem*, CGRect>> { { a, CGRectMake(110, 25, 100, 50) } };
         } },
        { "required maximum over high minimum over low wish", [](TestItem& root) {
             auto* a = root.addChild();
             // The three widths cannot all hold. The required maximum caps the width at 150, and
             // the 750 minimum of 200 then gets as close as it can, which is 150. The wish for 300
             // at 250 pulls the same way and changes nothing.
             pinSize(a, A::Width, 150, R::LessThanOrEqual);
             pinSize(a, A::Width, 200, R::GreaterThanOrEqual, 750);
             pinSize(a, A::Width, 300, R::Equal, 250);
             pinSize(a, A::Height, 10);
             return std::vector<std::pair<TestItem*, CGRect>> { { a, CGRectMake(0, 0, 150, 10) } };
         } },
        { "optional maximum gives way to a required minimum", [](TestItem& root) {
             auto* a = root.addChild();
             pinSize(a, A::Width, 100, R::GreaterThanOrEqual);
             // 999 is the highest priority below required, so even the strongest optional limit
             // has to yield to the minimum of 100, and without counting as a conflict between
             // required constraints.
             pinSize(a, A::Width, 80, R::LessThanOrEqual, 999);
             pinSize(a, A::Height, 10);
             return std::vector<std::pair<TestItem*, CGRect>> { { a, CGRectMake(0, 0, 100, 10) } };
         } },
        { "compression resistance decides who is squeezed", [](TestItem& root) {
             auto* a = root.addChild();
             auto* b = root.addChild();
             a->intrinsicSize = b->intrinsicSize = { 200, 20 };
             // The two items want 400 in a row of 320, so 80 must be lost. One point of priority
             // above a's is enough for b to keep all of its 200, and a takes the whole loss: 200 -
             // 80 = 120. The loss is not shared out.
             b->setContentCompressionResistancePriority(751, UILayoutConstraintAxis::Horizontal);
             pinEqual(a, A::Left, &root, A::Left);
             pinEqual(b, A::Left, a, A::Right);
             pinEqual(b, A::Right, &root, A::Right);
             return std::vector<std::pair<TestItem*, CGRect>> { { a, CGRectMake(0, 0, 120, 20) }, { b, CGRectMake(120, 0, 200, 20) } };
         } },
        { "lower hugging decides who stretches", [](TestItem& root) {
             auto* a = root.addChild();
             auto* b = root.addChild();
             a->intrinsicSize = b->intrinsicSize = { 100, 20 };
             // The reverse of the squeeze: the items want 200 and the row has 320. The item that
             // hugs harder stays at 100, and b takes all of the spare 120, giving 220.
             a->setContentHuggingPriority(251, UILayoutConstraintAxis::Horizontal);
             pinEqual(a, A::Left, &root, A::Left);
             pinEqual(b, A::Left, a, A::Right);
             pinEqual(b, A::Right, &root, A::Right);
             return std::vector<std::pair<TestItem*, CGRect>> { { a, CGRectMake(0, 0, 100, 20) }, { b, CGRectMake(100, 0, 220, 20) } };
         } },
        { "label wraps at the width it is given", [](TestItem& root) {
             auto* label = root.addChild();
             auto* below = root.addChild();
             // Height depends on the solved width, which is 320 - 60 - 60 = 200. 45 characters
             // then need three lines of 20, so the label is 60 high and the item below starts at 5
             // + 60 + 5 = 70.
             label->textLength = 45; // 450 wide on one line, 20 characters a line at 200
             pinEqual(label, A::Left, &root, A::Left, 60);
             pinEqual(label, A::Right, &root, A::Right, -60);
             pinEqual(label, A::Top, &root, A::Top, 5);
             pinEqual(below, A::Top, label, A::Bottom, 5);
             pinEqual(below, A::Left, label, A::Left);
             pinSize(below, A::Width, 10);
             pinSize(below, A::Height, 10);
             return std::vector<std::pair<TestItem*, CGRect>> { { label, CGRectMake(60, 5, 200, 60) }, { below, CGRectMake(60, 70, 10, 10) } };
         } },
        { "scaled position measured in the common ancestor", [](TestItem& root) {
             auto* container = root.addChild(false, CGRectMake(100, 20, 200, 60));
             auto* a = container->addChild();
             pinSize(a, A::Width, 20);
             pinSize(a, A::Height, 20);
             // The multiplier scales a coordinate, so the origin it is measured from matters. In
             // the container's own space the centre is 100, half of it is 50, and a 20 wide item
             // starts at 40. Measured in the root the centre would be 200, and the item would land
             // at -10 instead.
             pin(a, A::CenterX, R::Equal, container, A::CenterX, 0, 0.5);
             pinEqual(a, A::Top, container, A::Top, 4);
             return std::vector<std::pair<TestItem*, CGRect>> { { a, CGRectMake(40, 4, 20, 20) } };
         } },
        { "nested frames are relative to their superitem", [](TestItem& root) {
             auto* outer = root.addChild();
             auto* inner = outer->addChild();
             auto* fixed = outer->addChild(false, CGRectMake(5, 5, 30, 30));
             pinEqual(outer, A::Left, &root, A::Left, 40);
             pinEqual(outer, A::Top, &root, A::Top, 10);
             pinSize(outer, A::Width, 200);
             pinSize(outer, A::Height, 80);
             // The siblings meet in outer's space: fixed ends at 5 + 30 = 35, so inner starts at
             // 45 and, ending at 200 - 10 = 190, is 145 wide. Outer's own offset of 40, 10 must
             // not show up in either child's frame.
             pinEqual(inner, A::Left, fixed, A::Right, 10);
             pinEqual(inner, A::Top, fixed, A::Top);
             pinEqual(inner, A::Right, outer, A::Right, -10);
             pinEqual(inner, A::Height, fixed, A::Height);
             return std::vector<std::pair<TestItem*, CGRect>> {
                 { outer, CGRectMake(40, 10, 200, 80) }, { inner, CGRectMake(45, 5, 145, 30) }, { fixed, CGRectMake(5, 5, 30, 30) }
             };
         } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the expected frames because they hold bare pointers to items that live
        // in this tree.
        TestItem root(CGRectMake(0, 0, 320, 100));
        auto expected = c.build(root);
        root.layoutWithConstraints();
        for (const auto& [item, frame] : expected)
            EXPECT_EQ(item->frame(), frame);
    }
}

TEST(LayoutEngineTests, ChangedConstantsRelayoutIncrementally)
{
    TestItem root(CGRectMake(0, 0, 320, 480));
    auto* header = root.addChild();
    auto* body = root.addChild();
    pinEqual(header, A::Left, &root, A::Left);
    pinEqual(header, A::Right, &root, A::Right);
    pinEqual(header, A::Top, &root, A::Top);
    // The constraint is kept so that its constant can be changed later without rebuilding the
    // tree.
    auto height = pinSize(header, A::Height, 64);
    pinEqual(body, A::Left, &root, A::Left, 16);
    pinEqual(body, A::Right, &root, A::Right, -16);
    auto gap = pinEqual(body, A::Top, header, A::Bottom, 8);
    pinEqual(body, A::Bottom, &root, A::Bottom);
    root.layoutWithConstraints();
    EXPECT_FRAME(body, 16, 72, 288, 408);

    // Cleared by hand, so that the check after the next line can only pass if setting the constant
    // marks the root again.
    root.needsLayout = false;
    height->setConstant(88);
    EXPECT_TRUE(root.needsLayout);
    // Both changes are picked up by one pass: the body's top moves to 88 + 0 and its height
    // becomes 480 - 88 = 392.
    gap->setConstant(0);
    root.layoutWithConstraints();
    EXPECT_FRAME(header, 0, 0, 320, 88);
    EXPECT_FRAME(body, 16, 88, 288, 392);

    // The root's own size is an input too.
    root.setFrame(CGRectMake(0, 0, 375, 667));
    root.layoutWithConstraints();
    EXPECT_FRAME(body, 16, 88, 343, 579);

    // Taken after the last real change, so the count shows whether the following pass writes a
    // frame that is already right.
    int writes = body->frameWrites;
    root.layoutWithConstraints();
    EXPECT_EQ(body->frameWrites, writes) << "an unchanged layout writes no frames";
}

TEST(LayoutEngineTests, ConflictingRequiredConstraintIsBrokenAndLogged)
{
    TestItem root(CGRectMake(0, 0, 320, 100));
    auto* a = root.addChild();
    pinEqual(a, A::Left, &root, A::Left);
    pinEqual(a, A::Top, &root, A::Top);
    pinSize(a, A::Height, 10);
    auto first = pinSize(a, A::Width, 100);
    // Conflicts with the width of 100 added just before. Both are required, so one has to be
    // dropped, and the expected frame shows that the earlier one stays in force.
    pinSize(a, A::Width, 200);
    testing::internal::CaptureStderr();
    root.layoutWithConstraints();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Unable to simultaneously satisfy constraints"), std::string::npos) << log;
    EXPECT_FRAME(a, 0, 0, 100, 10);

    // Once the conflict is gone the broken constraint applies again.
    first->setActive(false);
    root.layoutWithConstraints();
    EXPECT_FRAME(a, 0, 0, 200, 10);

    // A constant change that conflicts breaks that constraint, never the process.
    auto wide = pinSize(a, A::Width, 250, R::LessThanOrEqual);
    testing::internal::CaptureStderr();
    root.layoutWithConstraints();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FRAME(a, 0, 0, 200, 10);
    wide->setConstant(150);
    testing::internal::CaptureStderr();
    root.layoutWithConstraints();
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Unable to simultaneously satisfy constraints"), std::string::npos) << log;
    // The width stays 200: the constraint whose constant changed is the one given up, not the one
    // that held before.
    EXPECT_FRAME(a, 0, 0, 200, 10);
}

TEST(LayoutEngineTests, ItemsWithoutConstraintsKeepTheirFrames)
{
    TestItem root(CGRectMake(0, 0, 320, 100));
    auto* manual = root.addChild(false, CGRectMake(7, 8, 9, 10));
    auto* nested = manual->addChild(false, CGRectMake(1, 2, 3, 4));
    root.layoutWithConstraints();
    EXPECT_FRAME(manual, 7, 8, 9, 10);
    EXPECT_FRAME(nested, 1, 2, 3, 4);
    EXPECT_EQ(manual->frameWrites + nested->frameWrites, 0);

    // A translating item that a constraint refers to still keeps the frame it was given.
    auto* follower = root.addChild();
    // The two items have different superitems, so nested's edges must be carried up through manual
    // into the root: right is 7 + 1 + 3 = 11 and bottom is 8 + 2 + 4 = 14.
    pinEqual(follower, A::Left, nested, A::Right);
    pinEqual(follower, A::Top, nested, A::Bottom);
    pinSize(follower, A::Width, 5);
    pinSize(follower, A::Height, 5);
    root.layoutWithConstraints();
    EXPECT_FRAME(follower, 11, 14, 5, 5);
    EXPECT_EQ(manual->frameWrites + nested->frameWrites, 0);
    // Moving the parent by 10 moves nested's edges in the root though nested's own frame is
    // unchanged, so the follower has to go from 11 to 21.
    manual->setFrame(CGRectMake(17, 8, 9, 10));
    root.layoutWithConstraints();
    EXPECT_FRAME(follower, 21, 14, 5, 5);
}

TEST(LayoutEngineTests, PriorityAndIntrinsicChangesAreSeenOnTheNextPass)
{
    TestItem root(CGRectMake(0, 0, 320, 100));
    auto* a = root.addChild();
    a->intrinsicSize = { 50, 20 };
    pinEqual(a, A::Left, &root, A::Left);
    pinEqual(a, A::Top, &root, A::Top);
    // At 200 the wish is weaker than the item's content hugging, UIKit's default for which is 250,
    // so the width stays at the intrinsic 50. Raising the wish to 300 turns the outcome round.
    auto wish = pinSize(a, A::Width, 300, R::Equal, 200);
    root.layoutWithConstraints();
    EXPECT_FRAME(a, 0, 0, 50, 20);

    wish->setPriority(300);
    root.layoutWithConstraints();
    EXPECT_FRAME(a, 0, 0, 300, 20);

    // Assigning the field tells the engine nothing, so the next pass still uses the old height of
    // 20. The height becomes 30 once the size is invalidated; the width stays 300 because the wish
    // outranks hugging.
    a->intrinsicSize = { 80, 30 };
    root.layoutWithConstraints();
    EXPECT_FRAME(a, 0, 0, 300, 20) << "an intrinsic size change needs invalidating";
    a->invalidateIntrinsicContentSize();
    root.layoutWithConstraints();
    EXPECT_FRAME(a, 0, 0, 300, 30);

    // Required hugging makes 80 a hard upper limit, which beats the wish for 300 at priority 300.
    a->setContentHuggingPriority(UILayoutPriorityRequired, UILayoutConstraintAxis::Horizontal);
    // The captured text is dropped, so this test makes no claim about what the pass logs.
    testing::internal::CaptureStderr();
    root.layoutWithConstraints();
    testing::internal::GetCapturedStderr();
    EXPECT_FRAME(a, 0, 0, 80, 30);
}

TEST(LayoutEngineTests, WrappingTextFollowsWidthChanges)
{
    TestItem root(CGRectMake(0, 0, 320, 400));
    auto* label = root.addChild();
    // At 10 a character and 20 a line, 30 characters take three lines at width 100 and a single
    // line at 300. Raising the count to 61 puts one character on a third line at 300, so the
    // height returns to 60.
    label->textLength = 30;
    pinEqual(label, A::Left, &root, A::Left);
    pinEqual(label, A::Top, &root, A::Top);
    auto width = pinSize(label, A::Width, 100);
    root.layoutWithConstraints();
    EXPECT_FRAME(label, 0, 0, 100, 60);
    width->setConstant(300);
    root.layoutWithConstraints();
    EXPECT_FRAME(label, 0, 0, 300, 20);
    label->textLength = 61;
    label->invalidateIntrinsicContentSize();
    root.layoutWithConstraints();
    EXPECT_FRAME(label, 0, 0, 300, 60);
}

// Children come before parents, so a parent can rely on what its children have set up. An item's
// callback runs on the first pass and then not again until that item is marked.
TEST(LayoutEngineTests, UpdateConstraintsRunsBottomUpOnceUntilAskedAgain)
{
    TestItem root(CGRectMake(0, 0, 100, 100));
    auto* parent = root.addChild();
    auto* child = parent->addChild();
    std::vector<std::string> order;
    bool made = false;
    parent->onUpdateConstraints = [&](TestItem& item) {
        order.push_back("parent");
        // The callback runs again after setNeedsUpdateConstraints. Without this guard the second
        // run would add the same four constraints once more.
        if (made)
            return;
        made = true;
        pinEqual(&item, A::Left, &root, A::Left, 10);
        pinEqual(&item, A::Top, &root, A::Top, 10);
        pinSize(&item, A::Width, 50);
        pinSize(&item, A::Height, 50);
    };
    child->onUpdateConstraints = [&](TestItem&) { order.push_back("child"); };
    root.layoutWithConstraints();
    EXPECT_EQ(order, (std::vector<std::string> { "child", "parent" }));
    EXPECT_FRAME(parent, 10, 10, 50, 50);
    EXPECT_FALSE(parent->needsUpdateConstraints());

    root.layoutWithConstraints();
    EXPECT_EQ(order.size(), 2u);
    // Marks the parent alone, so the order grows by one entry and not two: the child is not asked
    // again.
    parent->setNeedsUpdateConstraints();
    EXPECT_TRUE(parent->needsUpdateConstraints());
    root.layoutWithConstraints();
    EXPECT_EQ(order.size(), 3u);
    // Two and not four: width and height concern the parent alone and are held by it, while left
    // and top also involve the root and are held there, in the common ancestor.
    EXPECT_EQ(parent->constraints().size(), 2u) << "made once, guarded";
}

TEST(LayoutEngineTests, FittingSizeLeavesFramesAlone)
{
    TestItem cell(CGRectMake(0, 0, 10, 10));
    // Otherwise the cell's 10 x 10 frame would itself count as constraints and fix the size that
    // is to be measured.
    cell.setTranslatesAutoresizingMaskIntoConstraints(false);
    auto* title = cell.addChild();
    title->intrinsicSize = { 120, 20 };
    pinEqual(title, A::Left, &cell, A::Left, 10);
    pinEqual(title, A::Top, &cell, A::Top, 10);
    pinEqual(title, A::Right, &cell, A::Right, -10);
    pinEqual(title, A::Bottom, &cell, A::Bottom, -10);
    // The title's 120 x 20 plus a margin of 10 on every side gives 140 x 40. The result is only
    // returned: neither the title nor the cell has its frame changed.
    EXPECT_EQ(cell.systemLayoutSizeFittingSize(UILayoutFittingCompressedSize), CGSizeMake(140, 40));
    EXPECT_EQ(title->frameWrites, 0);
    EXPECT_EQ(cell.frame(), CGRectMake(0, 0, 10, 10));

    // With a fixed width, wrapping text decides the height.
    title->textLength = 25;
    // The margins leave 100 for the title, so 25 characters wrap to three lines, and 60 + 20 of
    // margins gives 80.
    pinSize(&cell, A::Width, 120);
    EXPECT_EQ(cell.systemLayoutSizeFittingSize(UILayoutFittingCompressedSize), CGSizeMake(120, 80));
}

TEST(LayoutEngineTests, ScrollingItemsTakeTheirContentSizeFromTheirContent)
{
    TestItem root(CGRectMake(0, 0, 320, 480));
    auto* scroll = root.addChild();
    // A starting value unlike the expected result, so the check on the content size cannot pass
    // unless the engine writes it.
    scroll->contentSize = CGSizeMake(320, 568);
    auto* content = scroll->addChild();
    auto* footer = content->addChild();
    for (auto attribute : { A::Top, A::Left, A::Bottom, A::Right })
        pinEqual(scroll, attribute, &root, attribute);
    // Filling the scroll view while taller than it: the content decides the content size.
    for (auto attribute : { A::Top, A::Left, A::Bottom, A::Right })
        pinEqual(content, attribute, scroll, attribute);
    // Edges pinned to a scrolling item describe its content size and do not stretch the content to
    // its frame, so the content needs a width and height of its own. The width comes from the
    // scroll view's frame.
    pinEqual(content, A::Width, scroll, A::Width);
    auto height = pinSize(content, A::Height, 1000);
    // The footer follows the content's bottom, not the visible one: 1000 - 83 - 44 = 873, well
    // below the 480 that the scroll view shows.
    pinEqual(footer, A::Bottom, content, A::Bottom, -83);
    pinEqual(footer, A::CenterX, scroll, A::CenterX);
    pinSize(footer, A::Width, 100);
    pinSize(footer, A::Height, 44);
    testing::internal::CaptureStderr();
    root.layoutWithConstraints();
    // Read as plain frame edges, the four pins would demand a height of 480 against the required
    // 1000 and be logged as a conflict.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FRAME(scroll, 0, 0, 320, 480);
    EXPECT_FRAME(content, 0, 0, 320, 1000);
    EXPECT_FRAME(footer, 110, 873, 100, 44);
    EXPECT_EQ(scroll->contentSize, CGSizeMake(320, 1000));

    height->setConstant(700);
    root.layoutWithConstraints();
    EXPECT_EQ(scroll->contentSize, CGSizeMake(320, 700));

    // Content that does not reach the far edges leaves the content size as it was set.
    scroll->removeConstraints(scroll->constraints());
    // The scroll view's own pins to the root are held by the root, so they survive both removals
    // and its frame stays defined.
    content->removeConstraints(content->constraints());
    pinEqual(content, A::Top, scroll, A::Top);
    pinEqual(content, A::Left, scroll, A::Left);
    pinSize(content, A::Width, 10);
    pinSize(content, A::Height, 10);
    scroll->contentSize = CGSizeMake(320, 900);
    int writes = scroll->contentSizeWrites;
    root.layoutWithConstraints();
    EXPECT_EQ(scroll->contentSize, CGSizeMake(320, 900));
    EXPECT_EQ(scroll->contentSizeWrites, writes);
}

TEST(LayoutEngineTests, RemovedItemsTakeTheirConstraintsAlong)
{
    TestItem root(CGRectMake(0, 0, 320, 100));
    auto* left = root.addChild();
    auto* right = root.addChild();
    for (auto* item : { left, right }) {
        pinEqual(item, A::Top, &root, A::Top);
        pinSize(item, A::Height, 10);
    }
    pinEqual(left, A::Left, &root, A::Left);
    pinSize(left, A::Width, 40);
    // Held by the root, as the common ancestor, yet it must go when left is removed because it
    // would refer to an item outside the tree.
    pinEqual(right, A::Left, left, A::Right, 5);
    pinEqual(right, A::Right, &root, A::Right);
    root.layoutWithConstraints();
    EXPECT_FRAME(right, 45, 0, 275, 10);

    std::unique_ptr<TestItem> removed = left->removeFromSuperitem();
    // The root held five: two tops, left's leading edge, the gap and right's trailing edge. The
    // three that name left go with it.
    EXPECT_EQ(root.constraints().size(), 2u) << "only constraints between what stays";
    root.layoutWithConstraints();
    // Without the gap nothing sets right's left edge or width any more, so just the pinned far
    // edge can be checked.
    EXPECT_EQ(right->frame().maxX(), 320);

    // A constraint kept elsewhere outlives its item without harm.
    auto orphan = NSLayoutConstraint::constraintWithItem(removed.get(), A::Width, R::Equal, nullptr, A::NotAnAttribute, 1, 3);
    removed.reset();
    // The constraint does not own its item. The reference reads as null once the item is
    // destroyed, and activation is then refused with a message.
    EXPECT_EQ(orphan->firstItem(), nullptr);
    testing::internal::CaptureStderr();
    orphan->setActive(true);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(orphan->isActive());
}

} // namespace

// A link pulled 50 above a button by a constraint of priority 750 must keep 10 below a title
// whose compression resistance is 750 too: an even trade. The title is never squeezed,
// whatever order the constraints, the text and the passes came in.
TEST(LayoutEngineTests, CompressionResistanceWinsATieWithAConstraint)
{
    enum class Order { AllAtOnce, TextAfterConstraints, PullAfterText, PullBeforeText };
    for (Order order : { Order::AllAtOnce, Order::TextAfterConstraints, Order::PullAfterText, Order::PullBeforeText }) {
        SCOPED_TRACE(static_cast<int>(order));
        TestItem root(CGRectMake(0, 0, 320, 100));
        auto* title = root.addChild();
        auto* link = root.addChild();
        pinEqual(title, A::Top, &root, A::Top);
        pinEqual(title, A::Left, &root, A::Left);
        pinEqual(link, A::Left, &root, A::Left);
        pinSize(link, A::Height, 10);
        pinSize(link, A::Width, 10);
        // This required gap forces the choice. With the title 30 high, the link's top is at least
        // 40 and its bottom 50, which misses the wished 35 by 15. Squeezing the title to 15 would
        // meet the wish, at the same cost of 15.
        pin(link, A::Top, R::GreaterThanOrEqual, title, A::Bottom, 10);
        auto setText = [&] {
            title->intrinsicSize = { 100, 30 };
            title->invalidateIntrinsicContentSize();
        };
        auto pull = [&] { pin(link, A::Bottom, R::Equal, &root, A::Top, 35, 1, UILayoutPriorityDefaultHigh); };
        switch (order) {
        case Order::AllAtOnce:
            setText();
            pull();
            break;
        case Order::TextAfterConstraints:
            pull();
            root.layoutWithConstraints();
            setText();
            break;
        case Order::PullAfterText:
            setText();
            root.layoutWithConstraints();
            pull();
            break;
        case Order::PullBeforeText:
            // The small text lets the first pass meet everything: the link sits at 25, beyond the
            // 20 it needs. The conflict arises when the text grows to 30, so the engine has to
            // leave a solution that had satisfied the pull.
            title->intrinsicSize = { 100, 10 };
            pull();
            root.layoutWithConstraints();
            setText();
            break;
        }
        // For the first order this is the first pass. For the others it must move an already
        // solved system to the same frames.
        root.layoutWithConstraints();
        EXPECT_FRAME(title, 0, 0, 100, 30);
        EXPECT_FRAME(link, 0, 40, 10, 10);
    }
}
