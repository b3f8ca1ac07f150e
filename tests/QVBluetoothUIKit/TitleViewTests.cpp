/*
 * Checks a title view inside a navigation bar: where its labels, arrow and side icons sit, and
 * what a tap on them sets off. The fixture puts the view beside a wide left item, so its own
 * centre differs from the bar's and the two cannot be confused. After a change of content,
 * layOut() has to run before frames are read, and positions are converted to the bar's coordinates
 * for comparison. Animations move with a virtual clock, while the icons come from a local server
 * and are waited for on the run loop.
 */
#include "QVBluetoothUIKit/BaseView/QVWCustomBarButtonView.h"
#include "QVBluetoothUIKit/BaseView/WDTitleView.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "maker-server/MakerServer.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIWindow.h"
#include "support/WorkersIdle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Keeps the calls in one list, so a test can check their order as well as their number.
class ArrowDelegate : public WDTitleViewDelegate {
public:
    void titleViewDidTapShowMoreButton(WDTitleView&) override { calls.push_back("show"); }
    void titleViewDidTapHideMoreButton(WDTitleView&) override { calls.push_back("hide"); }
    std::vector<std::string> calls;
};

class TitleViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        root = QVWBaseViewController::make();
        navigation = UINavigationController::initWithRootViewController(root);
        window = UIWindow::make();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        titleView = WDTitleView::initWithFrame(CGRectMake(0, 0, 200, 40));
        titleView->setTitle("Steps");
        root->navigationItem()->setTitleView(titleView);
        // A wide item on the left only pushes the title view off the bar's centre.
        root->navigationItem()->setLeftBarButtonItem(QVWCustomBarButtonView::barButtonItemWithTitle("A long left item", std::nullopt, 0));
        clock.advance(0);
        layOut();
    }

    // The navigation view goes first: the labels are centred on the bar, so the title view's own
    // place in it must be settled before it lays out its children.
    void layOut()
    {
        navigation->viewIfLoaded()->layoutIfNeeded();
        titleView->layoutIfNeeded();
    }

    UINavigationBar& bar() { return *navigation->navigationBar(); }
    // A view's centre is given in its superview's coordinates, so the conversion starts from
    // there. The view must therefore have a superview.
    CGPoint inBar(const UIView& view) { return view.superview()->convertPointToView(view.center(), &bar()); }
    CGPoint barCentre() { return CGPointMake(bar().bounds().size.width / 2, bar().bounds().size.height / 2); }

    VirtualClock clock;
    std::shared_ptr<QVWBaseViewController> root;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<WDTitleView> titleView;
};

} // namespace

TEST_F(TitleViewTest, TitlesAreCentredOnTheBarNotOnTheTitleView)
{
    ASSERT_EQ(titleView->superview(), &bar());
    // Checks the premise of this test: if the two centres agreed, the checks below would pass for
    // either kind of centring.
    EXPECT_NE(titleView->center().x, barCentre().x);
    CGPoint title = inBar(*titleView->titleLabel());
    EXPECT_NEAR(title.x, barCentre().x, 0.01);
    EXPECT_NEAR(title.y, barCentre().y, 0.01);
    EXPECT_EQ(titleView->button()->frame(), titleView->bounds());

    titleView->setSubTitle("updated 5 min ago");
    layOut();
    CGFloat subtitleHeight = titleView->subtitleLabel()->frame().size.height;
    ASSERT_GT(subtitleHeight, 0);
    // The title moves up by half of the subtitle's height plus the gap. With a subtitle 11 high,
    // the title's centre is 8 above the middle and the subtitle's is 5 + 5.5 = 10.5 below it.
    EXPECT_NEAR(inBar(*titleView->titleLabel()).y, barCentre().y - (subtitleHeight + 5) / 2, 0.01);
    EXPECT_NEAR(inBar(*titleView->subtitleLabel()).y, barCentre().y + 5 + subtitleHeight / 2, 0.01);
    EXPECT_NEAR(inBar(*titleView->subtitleLabel()).x, barCentre().x, 0.01);

    // The arrow starts right of the wider line, its top on the centre line.
    titleView->setShowMoreIocn(true);
    layOut();
    // Which line is wider depends on the texts and fonts, so it is measured here and not assumed.
    CGFloat widest = std::max(titleView->titleLabel()->frame().size.width, titleView->subtitleLabel()->frame().size.width);
    CGRect arrow = titleView->convertRectToView(titleView->iconImageView()->frame(), &bar());
    EXPECT_NEAR(arrow.origin.x, barCentre().x + widest / 2 + 5, 0.01);
    EXPECT_NEAR(arrow.origin.y, barCentre().y, 0.01);
    EXPECT_EQ(arrow.size, titleView->iconImageView()->image()->size());
}

TEST(WDTitleView, OutsideABarOnlyTheLabelsAreSized)
{
    // This view is never added to a bar, so there is no centre to line up with: the labels get
    // their fitting sizes but stay at the origin, and the button gets no area.
    auto view = WDTitleView::initWithFrame(CGRectMake(0, 0, 100, 40));
    view->setTitle("Heart rate");
    view->setSubTitle("today");
    view->layoutIfNeeded();
    EXPECT_EQ(view->titleLabel()->frame().origin, CGPointZero);
    EXPECT_EQ(view->titleLabel()->frame().size, view->titleLabel()->sizeThatFits(CGSizeZero));
    EXPECT_EQ(view->subtitleLabel()->frame().origin, CGPointZero);
    EXPECT_EQ(view->button()->frame(), CGRectZero);
    EXPECT_EQ(view->titleLabel()->font()->pointSize(), 16);
    EXPECT_EQ(view->subtitleLabel()->font()->pointSize(), 9);
}

TEST_F(TitleViewTest, TapBlocksSideIconsAndReset)
{
    MakerServer server;
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;

    int titleTaps = 0, leftTaps = 0, rightTaps = 0, replacedTaps = 0;
    titleView->setSubTitle("sub");
    // The block set on the next line replaces this one, so its counter must still be 0 after the
    // taps.
    titleView->setTitleLabelClickBlock([&] { ++replacedTaps; });
    titleView->setTitleLabelClickBlock([&] { ++titleTaps; });
    titleView->setLeftImageViewClickBlock([&] { ++leftTaps; });
    titleView->setRightImageViewClickBlock([&] { ++rightTaps; });
    titleView->setLeftImageURL(server.httpUrl() + "/icons/34c759.png");
    titleView->setRightImageURL(server.httpUrl() + "/icons/007aff.png");
    // Waits up to 10 s for both icons; on a timeout the assertion ends the test before frames that
    // depend on them are read.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return titleView->leftImageView()->image() && titleView->rightImageView()->image(); }, 10));
    layOut();
    // The same addresses again change nothing: the icons stay, nothing is loaded or laid out anew.
    auto leftIcon = titleView->leftImageView()->image();
    titleView->setLeftImageURL(server.httpUrl() + "/icons/34c759.png");
    titleView->setRightImageURL(server.httpUrl() + "/icons/007aff.png");
    EXPECT_EQ(titleView->leftImageView()->image(), leftIcon);
    EXPECT_FALSE(titleView->needsLayout());

    CGRect title = titleView->titleLabel()->frame();
    EXPECT_EQ(titleView->leftImageView()->frame().size, CGSizeMake(18, 18));
    // The icon is 18 wide with a gap of 4, so it starts 22 left of the title. The right icon
    // begins 4 after the title's end.
    EXPECT_NEAR(titleView->leftImageView()->frame().origin.x, title.origin.x - 22, 0.01);
    EXPECT_NEAR(titleView->rightImageView()->frame().origin.x, title.origin.x + title.size.width + 4, 0.01);
    EXPECT_NEAR(titleView->leftImageView()->center().y, titleView->titleLabel()->center().y, 0.01);

    ASSERT_TRUE(TouchInjector::tapView(*titleView->titleLabel()));
    // Title and subtitle share one block, which is why the count below is 2, while the side icons
    // report to their own blocks.
    ASSERT_TRUE(TouchInjector::tapView(*titleView->subtitleLabel()));
    ASSERT_TRUE(TouchInjector::tapView(*titleView->leftImageView()));
    ASSERT_TRUE(TouchInjector::tapView(*titleView->rightImageView()));
    clock.advance(0.5);
    EXPECT_EQ(titleTaps, 2);
    EXPECT_EQ(replacedTaps, 0);
    EXPECT_EQ(leftTaps, 1);
    EXPECT_EQ(rightTaps, 1);

    // Kept to show that reset() clears the image and address but leaves the icon's frame as it
    // was.
    CGRect leftFrame = titleView->leftImageView()->frame();
    titleView->reset();
    // Lets background work finish first, so an icon that arrived late would be caught by the
    // checks below.
    ASSERT_TRUE(runUntilWorkersIdle());
    layOut();
    EXPECT_FALSE(titleView->leftImageView()->image());
    EXPECT_FALSE(titleView->rightImageView()->image());
    EXPECT_EQ(titleView->leftImageURL(), "");
    EXPECT_EQ(titleView->leftImageView()->frame(), leftFrame);
    TouchInjector::tapView(*titleView->titleLabel());
    TouchInjector::tapView(*titleView->leftImageView());
    clock.advance(0.5);
    EXPECT_EQ(titleTaps, 2);
    EXPECT_EQ(leftTaps, 1);

    // Setting an address again normally changes nothing, so this load shows that reset() also
    // forgot the earlier one. The server has to run until the icon is there.
    titleView->setLeftImageURL(server.httpUrl() + "/icons/34c759.png");
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return titleView->leftImageView()->image() != nullptr; }, 10));
    server.stop();
}

TEST_F(TitleViewTest, TheArrowTurnsOverOnTapsAndTellsTheDelegate)
{
    auto delegate = std::make_shared<ArrowDelegate>();
    titleView->setDelegate(delegate);
    EXPECT_TRUE(titleView->iconImageView()->isHidden());
    titleView->setShowMoreIocn(true);
    layOut();
    EXPECT_FALSE(titleView->button()->isHidden());

    // Reads the angle from the presentation layer, which holds what is on screen during an
    // animation, while the layer itself takes the final value at once. For a plain rotation a is
    // the cosine and b the sine.
    auto angle = [&] {
        CGAffineTransform t = titleView->iconImageView()->layer()->presentationLayer()->affineTransform();
        return std::atan2(t.b, t.a);
    };
    ASSERT_TRUE(TouchInjector::tapView(*titleView->button()));
    EXPECT_TRUE(titleView->isShowingMore());
    clock.advance(0.25);
    // A half turn can come out of atan2 as plus or minus pi, so the sign is dropped.
    EXPECT_NEAR(std::abs(angle()), M_PI, 1e-6);
    ASSERT_TRUE(TouchInjector::tapView(*titleView->button()));
    clock.advance(0.25);
    EXPECT_NEAR(angle(), 0, 1e-6);
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "show", "hide" }));

    // Turning the arrow from code flips the state and animates as a tap does, but the delegate is
    // not told: its list stays at two calls.
    titleView->changeShowingStatus();
    clock.advance(0.25);
    EXPECT_TRUE(titleView->isShowingMore());
    EXPECT_NEAR(std::abs(angle()), M_PI, 1e-6);
    EXPECT_EQ(delegate->calls.size(), 2u);

    // The alpha reaches the title and the arrow's button, while the side icons keep theirs.
    titleView->setContentAlpha(0.4);
    EXPECT_EQ(titleView->titleLabel()->alpha(), 0.4);
    EXPECT_EQ(titleView->button()->alpha(), 0.4);
    EXPECT_EQ(titleView->leftImageView()->alpha(), 1);
}
