/*
 * Builds layout constraints with the chained maker syntax and checks the frames that come out of a
 * layout pass. Most tests start from a fresh Screen, install constraints through a maker block,
 * call layout() and compare the view's frame. Making adds constraints, updating changes the
 * constants of matching ones, and remaking first drops what the same view made earlier. The counts
 * on the root matter as much as the frames: constraints between two views are held by the root
 * here, while a view's own fixed sizes are held by the view itself.
 */
#include "Masonry/UIView+MASAdditions.h"

#include "uikit/UILabel.h"
#include "uikit/UIView.h"

#include <gtest/gtest.h>

namespace {

std::string describe(const CGRect& r)
{
    return "(" + std::to_string(r.origin.x) + ", " + std::to_string(r.origin.y) + ", " + std::to_string(r.size.width) + ", "
        + std::to_string(r.size.height) + ")";
}

// A 320 x 480 screen with one view at the top that chains can refer to.
struct Screen {
    // The root is never constrained, so its 320 by 480 frame is the fixed reference for the
    // numbers expected below.
    std::shared_ptr<UIView> root = UIView::make(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<UIView> header = UIView::make(CGRectMake(0, 0, 320, 64));
    std::shared_ptr<UIView> view = UIView::make();

    Screen()
    {
        root->addSubview(header);
        root->addSubview(view);
    }
    CGRect layout()
    {
        // Installing or changing a constraint does not move the view by itself; the frame is up to
        // date only after this pass.
        root->layoutIfNeeded();
        return view->frame();
    }
};

TEST(MasonryTests, ChainsGiveTheirFrames)
{
    struct Case {
        const char* name;
        // The chain receives its screen as an argument because the loop makes a new one for each
        // case, after this table is built.
        std::function<void(Screen&, MASConstraintMaker&)> chain;
        CGRect expected;
    };
    const std::vector<Case> cases = {
        { "edges inset from the superview", [](Screen& s, MASConstraintMaker& make) {
             // Insets are given as top, left, bottom, right: x is 20, y is 10, the width 320 - 20
             // - 40 = 260 and the height 480 - 10 - 30 = 440.
             make.edges().equalTo(s.root).insets(UIEdgeInsetsMake(10, 20, 30, 40));
         }, CGRectMake(20, 10, 260, 440) },
        { "edges equal to insets", [](Screen&, MASConstraintMaker& make) {
             make.edges().equalTo(UIEdgeInsetsMake(1, 2, 3, 4));
         }, CGRectMake(2, 1, 314, 476) },
        { "below a sibling, both sides inset", [](Screen& s, MASConstraintMaker& make) {
             make.top().equalTo(mas_bottom(s.header)).offset(10);
             // An inset moves both sides inwards, so 16 leaves 320 - 32 = 288. The top is the
             // header's bottom plus the offset, 64 + 10 = 74.
             make.left().right().equalTo(s.root).inset(16);
             make.height().equalTo(44);
         }, CGRectMake(16, 74, 288, 44) },
        { "leading and trailing are left and right", [](Screen& s, MASConstraintMaker& make) {
             make.leading().equalTo(mas_leading(s.root)).offset(8);
             // An offset is added to the edge as it stands, so the trailing side needs a negative
             // one to move inwards: 320 - 8 - 8 = 304.
             make.trailing().equalTo(s.root).offset(-8);
             make.top().equalTo(s.root);
             make.height().equalTo(1);
         }, CGRectMake(8, 0, 304, 1) },
        { "size and centre", [](Screen& s, MASConstraintMaker& make) {
             make.size().equalTo(CGSizeMake(100, 50));
             // Centred in the root: x is (320 - 100) / 2 = 110 and y is (480 - 50) / 2 = 215.
             make.center().equalTo(s.root);
         }, CGRectMake(110, 215, 100, 50) },
        { "centre offset by a point", [](Screen&, MASConstraintMaker& make) {
             make.size().equalTo(20);
             // The point is an offset from the superview's centre: (160 + 10, 240 - 10) is (170,
             // 230), and half the size of 20 taken off gives the origin (160, 220).
             make.center().equalTo(CGPointMake(10, -10));
         }, CGRectMake(160, 220, 20, 20) },
        { "positions given as numbers are against the superview", [](Screen&, MASConstraintMaker& make) {
             make.left().top().equalTo(12);
             make.width().height().equalTo(5);
         }, CGRectMake(12, 12, 5, 5) },
        { "multiplied and divided sizes", [](Screen& s, MASConstraintMaker& make) {
             make.width().equalTo(s.root).multipliedBy(0.5);
             // The height follows another view's width, 320 / 4 = 80, not its height.
             make.height().equalTo(mas_width(s.root)).dividedBy(4);
             make.left().top().equalTo(0);
         }, CGRectMake(0, 0, 160, 80) },
        { "inequalities with priorities", [](Screen& s, MASConstraintMaker& make) {
             make.width().greaterThanOrEqualTo(100);
             // The required minimum of 100 beats the low-priority maximum of 50, which only pulls
             // the width down to 100. In the same way the height comes as near to 200 as the
             // header's 64 allows.
             make.width().lessThanOrEqualTo(50).priorityLow();
             make.height().lessThanOrEqualTo(s.header);
             make.height().equalTo(200).priorityHigh();
             make.left().top().equalTo(0);
         }, CGRectMake(0, 0, 100, 64) },
        { "the higher of two explicit priorities wins", [](Screen&, MASConstraintMaker& make) {
             make.width().equalTo(30).priority(300);
             make.width().equalTo(60).priority(301);
             make.height().equalTo(1);
             make.left().top().equalTo(0);
         }, CGRectMake(0, 0, 60, 1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen per case keeps one chain's constraints out of the next layout.
        Screen screen;
        mas_makeConstraints(screen.view, [&](MASConstraintMaker& make) { c.chain(screen, make); });
        EXPECT_FALSE(screen.view->translatesAutoresizingMaskIntoConstraints());
        CGRect frame = screen.layout();
        EXPECT_EQ(frame, c.expected) << describe(frame);
    }
}

TEST(MasonryTests, UpdateChangesTheConstantOfTheSameConstraint)
{
    Screen s;
    mas_makeConstraints(s.view, [&](MASConstraintMaker& make) {
        make.top().equalTo(s.root).offset(10);
        make.left().right().equalTo(s.root);
        make.height().equalTo(40);
    });
    s.layout();
    auto before = s.root->constraints();
    // Top, left and right relate the view to the root and are held there; the height has no second
    // view and stays on the view, as the count of 1 below shows.
    ASSERT_EQ(before.size(), 3u);

    // Top and height match existing constraints by what they relate, so just their constants
    // change. Left and right are not named here and stay as they were.
    mas_updateConstraints(s.view, [&](MASConstraintMaker& make) {
        make.top().equalTo(s.root).offset(30);
        make.height().equalTo(20);
    });
    EXPECT_EQ(s.root->constraints(), before) << "the same constraint objects, no new ones";
    EXPECT_EQ(s.view->constraints().size(), 1u);
    EXPECT_EQ(s.layout(), CGRectMake(0, 30, 320, 20));

    // Not like any existing one (another relation): added beside.
    mas_updateConstraints(s.view, [&](MASConstraintMaker& make) { make.top().greaterThanOrEqualTo(s.root).offset(50); });
    EXPECT_EQ(s.root->constraints().size(), 4u);
    // The conflict is reported during the layout pass, so capturing must start before it. A top of
    // exactly 30 and a top of at least 50 cannot both hold; the frame shows that the new one gives
    // way.
    testing::internal::CaptureStderr();
    CGRect frame = s.layout();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unable to simultaneously satisfy constraints"), std::string::npos);
    EXPECT_EQ(frame, CGRectMake(0, 30, 320, 20)) << "the conflicting one is broken, the rest holds";
}

TEST(MasonryTests, RemakeRemovesWhatTheViewMadeBefore)
{
    Screen s;
    mas_makeConstraints(s.view, [&](MASConstraintMaker& make) {
        make.edges().equalTo(s.root);
    });
    EXPECT_EQ(s.layout(), CGRectMake(0, 0, 320, 480));
    // Another view's constraints on the same superview stay.
    mas_makeConstraints(s.header, [&](MASConstraintMaker& make) {
        make.top().left().equalTo(0);
        make.size().equalTo(CGSizeMake(320, 64));
    });

    mas_remakeConstraints(s.view, [&](MASConstraintMaker& make) {
        make.top().equalTo(mas_bottom(s.header));
        make.left().equalTo(s.root);
        make.size().equalTo(CGSizeMake(50, 60));
    });
    // Two for the header's top and left, and two for the view's new top and left. The four edges
    // are gone, and the sizes are held by the views themselves.
    EXPECT_EQ(s.root->constraints().size(), 4u);
    EXPECT_EQ(s.layout(), CGRectMake(0, 64, 50, 60));

    // Remaking every layout pass, as some cells do, does not pile constraints up.
    for (int pass = 0; pass < 3; ++pass)
        mas_remakeConstraints(s.view, [&](MASConstraintMaker& make) { make.edges().equalTo(s.root).inset(pass); });
    // The header's two and one set of four edges, however many passes ran. The last pass had an
    // inset of 2, hence 320 - 4 = 316 and 480 - 4 = 476.
    EXPECT_EQ(s.root->constraints().size(), 6u);
    EXPECT_EQ(s.layout(), CGRectMake(2, 2, 316, 476));
}

TEST(MasonryTests, KeptConstraintsChangeTheirConstantAndUninstall)
{
    Screen s;
    std::shared_ptr<MASConstraint> bottom;
    std::shared_ptr<MASConstraint> sides;
    mas_makeConstraints(s.view, [&](MASConstraintMaker& make) {
        // The chain returns one constraint object that stands for both sides, so a later inset on
        // it moves left and right together.
        sides = make.left().right().equalTo(s.root).inset(5);
        make.height().equalTo(100);
        bottom = make.bottom().equalTo(s.root).offset(100);
    });
    // The bottom edge is at 480 + 100 = 580; less the height of 100, the view starts at 480, just
    // below the screen.
    EXPECT_EQ(s.layout(), CGRectMake(5, 480, 310, 100));

    bottom->offset(0);
    // Changing the constant of an installed constraint must mark the root for layout, or the next
    // pass would leave the old frame.
    EXPECT_TRUE(s.root->needsLayout());
    EXPECT_EQ(s.layout(), CGRectMake(5, 380, 310, 100));
    sides->inset(20);
    EXPECT_EQ(s.layout(), CGRectMake(20, 380, 280, 100));

    bottom->uninstall();
    // Left and right remain. The view then has no vertical position until the new top constraint
    // supplies one.
    EXPECT_EQ(s.root->constraints().size(), 2u);
    mas_makeConstraints(s.view, [&](MASConstraintMaker& make) { make.top().equalTo(s.root); });
    EXPECT_EQ(s.layout(), CGRectMake(20, 0, 280, 100));
}

TEST(MasonryTests, WrappingLabelTakesTheHeightOfTheWidthItIsGiven)
{
    Screen s;
    auto label = UILabel::make();
    // Zero lifts the limit on lines, which lets the label grow in height once its width is fixed.
    label->setNumberOfLines(0);
    label->setText("A label long enough to need several lines at the width that its constraints give it on this screen.");
    s.root->addSubview(label);
    mas_makeConstraints(label, [&](MASConstraintMaker& make) {
        make.top().equalTo(10);
        make.left().right().equalTo(s.root).inset(20);
    });
    mas_makeConstraints(s.view, [&](MASConstraintMaker& make) {
        make.top().equalTo(mas_bottom(label)).offset(8);
        make.left().equalTo(0);
        make.size().equalTo(10);
    });
    s.layout();
    // The constraints give the label 320 - 2 * 20 = 280 points, so its height must be what the
    // text needs at that width. The very wide measurement below stands for a single line.
    CGSize fitting = label->sizeThatFits(CGSizeMake(280, std::numeric_limits<CGFloat>::max()));
    EXPECT_GT(fitting.height, label->sizeThatFits(CGSizeMake(10000, 10000)).height) << "more than one line";
    EXPECT_EQ(label->frame().origin, CGPointMake(20, 10));
    EXPECT_EQ(label->frame().size.width, 280);
    EXPECT_NEAR(label->frame().size.height, fitting.height, 1e-6);
    EXPECT_NEAR(s.view->frame().origin.y, 10 + fitting.height + 8, 1e-6);
}

TEST(MasonryTests, ChainsThatCannotInstallAreReportedNotFatal)
{
    auto lonely = UIView::make();
    auto stranger = UIView::make();
    testing::internal::CaptureStderr();
    // The first chain needs a superview for its number and there is none; the second names a view
    // with no common ancestor. Both still come back in the result, but not installed.
    auto made = mas_makeConstraints(lonely, [&](MASConstraintMaker& make) {
        make.left().equalTo(10);
        make.top().equalTo(stranger);
    });
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_FALSE(made[0]->viewConstraints()[0]->isInstalled());
    EXPECT_TRUE(lonely->constraints().empty());
}

} // namespace
