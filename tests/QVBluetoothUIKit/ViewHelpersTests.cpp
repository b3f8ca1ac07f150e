/*
 * Exercises small helpers around views: frame arithmetic, screen positions, tree searches, touch
 * blocks, typed calls, label sizes, snapshots and an empty data source. Each test starts with a
 * fresh 320 by 568 key window and a virtual clock. Touch tests attach views to that window, inject
 * touches and then advance the clock, because some gestures are decided only after a wait. Screen
 * bounds, scale, orientation and system version are set on shared objects instead, so a test sets
 * the values it relies on itself.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSObject+NSInvocation.h"
#include "QVBluetoothUIKit/FoundationExtension/QVWAttributedUtil.h"
#include "QVBluetoothUIKit/FoundationExtension/QVWDataSource.h"
#include "QVBluetoothUIKit/FoundationExtension/UIDevice+Additions.h"
#include "QVBluetoothUIKit/FoundationExtension/UILabel+QVWAttributed.h"
#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"
#include "QVBluetoothUIKit/FoundationExtension/UIView+QVGeometry.h"
#include "QVBluetoothUIKit/FoundationExtension/UIView+TappedBlcok.h"
#include "QVBluetoothUIKit/UIImage/UIView+Screenshot.h"
#include "graphics/UIGraphics.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIApplication.h"
#include "uikit/UIDevice.h"
#include "uikit/UILabel.h"
#include "uikit/UIScrollView.h"
#include "uikit/UITextField.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

class ViewHelpers : public testing::Test {
protected:
    void SetUp() override
    {
        m_window = UIWindow::make(CGRectMake(0, 0, 320, 568));
        m_window->makeKeyAndVisible();
    }

    // Declared before the window, so the clock is destroyed after it.
    VirtualClock m_clock;
    std::shared_ptr<UIWindow> m_window;
};

}

TEST_F(ViewHelpers, FrameSettersKeepTheRest)
{
    // One view serves all cases and gets its starting frame back before each, so no change carries
    // over into the next. Setting an edge or a centre moves the view and keeps its size: a right
    // edge of 100 with a width of 30 gives x = 70, and a centre of 100 gives 100 - 15 = 85.
    auto view = UIView::make(CGRectMake(10, 20, 30, 40));
    struct Case {
        std::function<void(UIView&)> change;
        CGRect frame;
    };
    const Case cases[] = {
        { [](UIView& v) { setRight(v, 100); }, CGRectMake(70, 20, 30, 40) },
        { [](UIView& v) { setBottom(v, 100); }, CGRectMake(10, 60, 30, 40) },
        { [](UIView& v) { setLeft(v, 5); }, CGRectMake(5, 20, 30, 40) },
        { [](UIView& v) { setTop(v, 5); }, CGRectMake(10, 5, 30, 40) },
        { [](UIView& v) { setWidth(v, 50); }, CGRectMake(10, 20, 50, 40) },
        { [](UIView& v) { setHeight(v, 50); }, CGRectMake(10, 20, 30, 50) },
        { [](UIView& v) { setCenterX(v, 100); }, CGRectMake(85, 20, 30, 40) },
        { [](UIView& v) { setCenterY(v, 100); }, CGRectMake(10, 80, 30, 40) },
        { [](UIView& v) { setOrigin(v, CGPointMake(1, 2)); }, CGRectMake(1, 2, 30, 40) },
        { [](UIView& v) { setSize(v, CGSizeMake(3, 4)); }, CGRectMake(10, 20, 3, 4) },
    };
    for (const Case& c : cases) {
        view->setFrame(CGRectMake(10, 20, 30, 40));
        c.change(*view);
        EXPECT_EQ(view->frame(), c.frame);
    }
    view->setFrame(CGRectMake(10, 20, 30, 40));
    // The getters derive the far edges and centres from the frame: 10 + 30 = 40, 20 + 40 = 60, 10
    // + 15 = 25 and 20 + 20 = 40.
    EXPECT_EQ(right(*view), 40);
    EXPECT_EQ(bottom(*view), 60);
    EXPECT_EQ(centerX(*view), 25);
    EXPECT_EQ(centerY(*view), 40);
}

TEST_F(ViewHelpers, ScreenOffsetsAndOrientation)
{
    auto outer = UIView::make(CGRectMake(10, 20, 200, 200));
    auto inner = UIView::make(CGRectMake(5, 7, 50, 30));
    m_window->addSubview(outer);
    outer->addSubview(inner);
    // Adds up the origins on the way to the window: 10 + 5 across and 20 + 7 down.
    EXPECT_EQ(ttScreenX(*inner), 15);
    EXPECT_EQ(ttScreenY(*inner), 27);

    // Scrolled content: every scroll view on the way, the view itself included, takes its offset off.
    auto scroller = UIScrollView::make(CGRectMake(0, 100, 100, 100));
    scroller->setContentSize({ 500, 500 });
    auto nested = UIScrollView::make(CGRectMake(3, 4, 80, 80));
    nested->setContentSize({ 300, 300 });
    m_window->addSubview(scroller);
    scroller->addSubview(nested);
    scroller->setContentOffset({ 10, 40 });
    nested->setContentOffset({ 1, 2 });
    EXPECT_EQ(screenViewX(*nested), 3 - 10 - 1);
    EXPECT_EQ(screenViewY(*nested), 104 - 40 - 2);
    // Across, 0 + 3 - 10 - 1 = -8; down, 100 + 4 - 40 - 2 = 62. The size is left alone, and
    // content scrolled off the left edge gives a negative x.
    EXPECT_EQ(screenFrame(*nested), CGRectMake(-8, 62, 80, 80));
    EXPECT_EQ(screenFrame(*inner), CGRectMake(15, 27, 50, 30));

    UIScreen& screen = UIScreen::mainScreen();
    screen.setBounds(CGRectMake(0, 0, 320, 568));
    UIApplication& application = UIApplication::sharedApplication();
    // The screen keeps its portrait bounds here, so the swapped result of flexibleBounds comes
    // from the status bar's orientation alone.
    application.setStatusBarOrientation(UIInterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(flexibleBounds(screen), CGRectMake(0, 0, 568, 320));
    EXPECT_EQ(fixedBounds(screen), CGRectMake(0, 0, 320, 568));
    EXPECT_EQ(orientationWidth(*inner), 30);
    // The centre is (5 + 25, 7 + 15) = (30, 22), and landscape swaps the two values. The setter
    // swaps them back, so what is written in landscape terms reads the same again in those terms.
    EXPECT_EQ(orientationCenter(*inner), CGPointMake(22, 30));
    setOrientationCenter(*inner, CGPointMake(1, 2));
    EXPECT_EQ(inner->center(), CGPointMake(2, 1));

    // In portrait nothing is swapped, and the height is the view's own.
    application.setStatusBarOrientation(UIInterfaceOrientation::Portrait);
    EXPECT_EQ(flexibleBounds(screen), CGRectMake(0, 0, 320, 568));
    EXPECT_EQ(orientationHeight(*inner), 30);
    screen.setBounds(CGRectMake(0, 0, 568, 320));
    // Even when the screen itself reports landscape bounds, fixedBounds puts the shorter side
    // first.
    EXPECT_EQ(fixedBounds(screen), CGRectMake(0, 0, 320, 568));
}

TEST_F(ViewHelpers, TreeSearches)
{
    auto parent = UIViewController::make();
    auto child = UIViewController::make();
    parent->addChildViewController(child);
    parent->view()->addSubview(child->view());
    auto label = UILabel::make();
    auto holder = UIView::make();
    child->view()->addSubview(holder);
    holder->addSubview(label);

    // A controller's root view answers the controller above it.
    EXPECT_EQ(viewController(*child->view()), parent);
    EXPECT_EQ(viewController(*label), child);
    EXPECT_EQ(viewController(*parent->view()), nullptr);
    EXPECT_EQ(descendantOrSelfWithClass<UILabel>(*parent->view()), label);
    EXPECT_EQ(descendantOrSelfWithClass<UITextField>(*parent->view()), nullptr);
    EXPECT_EQ(ancestorOrSelfWithClass<UILabel>(*label), label);
    // The class test accepts derived classes and starts at the view itself, so a label already
    // satisfies a search for UIView.
    EXPECT_EQ(ancestorOrSelfWithClass<UIView>(*label), label);

    // A view without subviews is a valid argument and is left as it is.
    removeAllSubviews(*label);
    removeAllSubviews(*child->view());
    EXPECT_TRUE(child->view()->subviews().empty());
    EXPECT_EQ(holder->superview(), nullptr);
}

TEST_F(ViewHelpers, FirstResponderSearch)
{
    auto container = UIView::make(CGRectMake(0, 0, 300, 300));
    auto wrapper = UIView::make(CGRectMake(0, 0, 300, 100));
    auto field = std::make_shared<UITextField>(CGRectMake(0, 0, 200, 40));
    m_window->addSubview(container);
    container->addSubview(wrapper);
    wrapper->addSubview(field);
    EXPECT_EQ(findFirstResponder(*container), nullptr);
    // The field has to be in a window before it can become first responder, and the searches below
    // are meaningless if it does not.
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(findFirstResponder(*container), field);
    // The view the search starts from counts as well, not just what lies below it.
    EXPECT_EQ(findFirstResponderInView(*field), field);
}

// The first call keeps its result for the whole process. The version must therefore be set before
// anything else asks for it, and later changes of the system version have no effect on either
// helper.
TEST_F(ViewHelpers, MajorVersionIsReadOnce)
{
    UIDevice::currentDevice().setSystemVersion("6.1.3");
    EXPECT_EQ(majorVersion(), 6);
    EXPECT_FALSE(isIOS7());
    UIDevice::currentDevice().setSystemVersion("17.2");
    EXPECT_EQ(majorVersion(), 6);
    EXPECT_FALSE(isIOS7());
}

TEST_F(ViewHelpers, TapBlocks)
{
    auto view = UIView::make(CGRectMake(0, 0, 100, 100));
    // Turned off on purpose, to show that registering a block turns interaction on; the view would
    // receive no touches otherwise.
    view->setUserInteractionEnabled(false);
    m_window->addSubview(view);
    int taps = 0;
    int doubleTaps = 0;
    whenTapped(*view, [&] { taps += 100; });
    // A second block replaces the first. If both ran, the tap below would give 101 instead of 1.
    whenTapped(*view, [&] { ++taps; });
    EXPECT_TRUE(view->isUserInteractionEnabled());
    TouchInjector::tapView(*view);
    m_clock.advance(1);
    EXPECT_EQ(taps, 1);

    whenDoubleTapped(*view, [&] { ++doubleTaps; });
    TouchInjector::tapView(*view);
    m_clock.advance(0.1);
    // The second tap comes 0.1 seconds after the first, so the two form one double tap, and the
    // single-tap block must stay silent for both.
    TouchInjector::tapView(*view);
    m_clock.advance(1);
    EXPECT_EQ(doubleTaps, 1);
    EXPECT_EQ(taps, 1);
    TouchInjector::tapView(*view);
    // With a double tap registered, a single tap is certain only once no second tap has followed,
    // so time has to pass before the count goes up.
    m_clock.advance(1);
    EXPECT_EQ(taps, 2);
}

TEST_F(ViewHelpers, LongPressRunsOnceAtItsBeginning)
{
    auto view = UIView::make(CGRectMake(0, 0, 100, 100));
    m_window->addSubview(view);
    int presses = 0;
    // A long press recognizer calls its action for the beginning and the end of the press, and the
    // block must run for only one of them.
    whenLongPress(*view, [&] { ++presses; });
    TouchInjector::longPressView(*view, 2);
    m_clock.advance(1);
    EXPECT_EQ(presses, 1);
}

TEST_F(ViewHelpers, TouchBlocksSeeTouchesOfSubviews)
{
    auto view = UIView::make(CGRectMake(0, 0, 100, 100));
    auto subview = UIView::make(CGRectMake(0, 0, 50, 50));
    m_window->addSubview(view);
    view->addSubview(subview);
    std::vector<std::string> events;
    int subviewTaps = 0;
    whenTouchDown(*view, [&] { events.push_back("down"); });
    whenTouchUp(*view, [&] { events.push_back("up"); });
    whenTapped(*subview, [&] { ++subviewTaps; });
    // The touch lands on the subview, yet the blocks of the view around it see it go down and up,
    // and the subview's own tap still counts.
    TouchInjector::tapView(*subview);
    m_clock.advance(1);
    EXPECT_EQ(events, (std::vector<std::string> { "down", "up" }));
    EXPECT_EQ(subviewTaps, 1);
}

TEST_F(ViewHelpers, TypedInvocations)
{
    struct Counter : NSObject {
        // Returns the running total, not the sum of its arguments, so the results below show how
        // many calls have gone through.
        int add(int a, int b) { return total += a + b; }
        void reset() { total = 0; }
        int total { 0 };
    };
    auto counter = std::make_shared<Counter>();
    // Stores the target, the method and both arguments without calling anything; the total changes
    // only when the result is invoked.
    auto later = invocationWithSelector(counter, &Counter::add, 2, 3);
    EXPECT_EQ(counter->total, 0);
    EXPECT_EQ(later(), 5);
    EXPECT_EQ(invokeWithSelector(*counter, &Counter::add, 1, 1), 7);
    int result = -1;
    // A method that returns nothing leaves the result variable untouched, so it still holds -1
    // although the call did happen.
    invokeWithSelectorReturnValue(*counter, &Counter::reset, &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(counter->total, 0);
    invokeWithSelectorReturnValue(*counter, &Counter::add, &result, 4, 4);
    EXPECT_EQ(result, 8);
}

TEST_F(ViewHelpers, LabelSizes)
{
    auto font = UIFont::systemFontOfSize(15);
    const std::string text = "A text long enough to need more than one line in a narrow label";
    // Without a spacing argument the text is measured as one line and may exceed the given width.
    // Passing a spacing, even 0, wraps it at that width, and a larger spacing adds height.
    CGSize oneLine = QVWAttributedUtil::sizeLabelWidth(100, text, font);
    CGSize wrapped = QVWAttributedUtil::sizeLabelWidth(100, text, font, 0);
    CGSize spaced = QVWAttributedUtil::sizeLabelWidth(100, text, font, 8);
    EXPECT_GT(oneLine.width, 100);
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, oneLine.height);
    EXPECT_GT(spaced.height, wrapped.height);
    // A zero width or an empty text gives a zero size, whatever the spacing.
    EXPECT_EQ(QVWAttributedUtil::sizeLabelWidth(0, text, font), CGSizeZero);
    EXPECT_EQ(QVWAttributedUtil::sizeLabelWidth(100, "", font, 3), CGSizeZero);
    EXPECT_GT(QVWAttributedUtil::sizeLabelWidth(100, NSAttributedString::make(text)).height, oneLine.height);

    auto label = UILabel::make();
    label->setFont(font);
    label->setTextColor(UIColor::redColor());
    // With three arguments even a spacing of 0 produces attributed text and an unlimited number of
    // lines, while the label's own colour carries over into the attributes.
    qvw_labelText(*label, text, 0);
    EXPECT_EQ(label->numberOfLines(), 0);
    ASSERT_TRUE(label->attributedText());
    NSAttributes attributes = label->attributedText()->attributesAtIndex(0);
    EXPECT_TRUE(UIColorIsEqual(attributes.foregroundColor, UIColor::redColor()));
    ASSERT_TRUE(attributes.paragraphStyle);

    auto plain = UILabel::make();
    // Only when both numbers are 0 does the label get plain text and keep its single line. A
    // nonzero first number is enough to bring back attributed text, with that number as paragraph
    // spacing.
    qvw_labelText(*plain, text, 0, 0);
    EXPECT_EQ(plain->numberOfLines(), 1);
    EXPECT_EQ(plain->text(), text);
    qvw_labelText(*plain, text, 6, 0);
    EXPECT_EQ(plain->attributedText()->attributesAtIndex(0).paragraphStyle->paragraphSpacing(), 6);
}

TEST_F(ViewHelpers, Snapshots)
{
    // Set before any picture is taken, so that pixel sizes tell which helpers follow the screen's
    // scale.
    UIGraphicsSetMainScreenScale(2);
    auto view = UIView::make(CGRectMake(0, 0, 40, 20));
    view->setBackgroundColor(UIColor::redColor());
    auto corner = UIView::make(CGRectMake(0, 0, 10, 10));
    corner->setBackgroundColor(UIColor::blueColor());
    view->addSubview(corner);
    m_window->addSubview(view);

    auto atOne = convertViewToImage(*view);
    ASSERT_TRUE(atOne);
    EXPECT_EQ(atOne->CGImage()->width(), 40u);
    // Pixels read as alpha, red, green and blue from the top byte down. The first point lies on
    // the red background, the second in the blue 10 by 10 corner.
    EXPECT_EQ(atOne->CGImage()->pixelAt(20, 15), 0xFFFF0000u);
    EXPECT_EQ(atOne->CGImage()->pixelAt(2, 2), 0xFF0000FFu);

    auto screenshot = qv_screenshots(*view);
    ASSERT_TRUE(screenshot);
    // Drawn at the screen's scale, 40 points become 80 pixels, whereas the image above has one
    // pixel per point.
    EXPECT_EQ(screenshot->CGImage()->width(), 80u);
    auto part = qv_screenshotsWithRect(*view, CGRectMake(0, 0, 20, 20));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->CGImage()->width(), 20u);
    EXPECT_EQ(part->CGImage()->pixelAt(5, 5), 0xFF0000FFu);

    view->setBackgroundColor(nullptr);
    // Pixel (60, 30) is point (30, 15) at scale 2, outside the corner and thus without any colour
    // now. One helper keeps it transparent, while the other fills the background, so its alpha
    // byte is 0xFF.
    EXPECT_EQ(qv_nomalSnapshotImage(*view)->CGImage()->pixelAt(60, 30), 0u);
    EXPECT_EQ(qv_screenshots(*view)->CGImage()->pixelAt(60, 30) >> 24, 0xFFu);
}

TEST_F(ViewHelpers, TheBaseDataSourceServesNothing)
{
    auto table = UITableView::make(CGRectMake(0, 0, 320, 400));
    auto dataSource = std::make_shared<QVWDataSource>(table);
    table->setDataSource(dataSource);
    m_window->addSubview(table);
    // The layout makes the table question its data source, so the checks on the table also cover
    // the path through the base class's answers.
    m_window->layoutIfNeeded();
    EXPECT_EQ(dataSource->tableView(), table);
    EXPECT_EQ(dataSource->numberOfSections(), 0);
    EXPECT_EQ(dataSource->numberOfItemsInSection(0), 0);
    EXPECT_EQ(dataSource->itemAtIndexPath(NSIndexPath::indexPathForRow(0, 0)), nullptr);
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(table->visibleCells().empty());
}
