/*
 * Puts action sheets into a 375 x 667 window and checks their layout, their timing and what taps
 * on them report. The fixture builds the window and a white host view, showSheet puts a sheet into
 * that host, and a delegate shared by the whole test collects the tapped indexes. Tests advance a
 * virtual clock in set steps, so a check can land in the middle of a slide or between the slide
 * and the moment the sheet leaves its host.
 */
#include "QVBluetoothUIKit/BaseView/QVWActionSheet.h"

#include "QVBluetoothUIKit/BaseView/QVWActionSheetCell.h"
#include "ScreenArtifacts.h"
#include "graphics/NSAttributedString.h"
#include "graphics/UIColor.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingDelegate : public QVWActionSheetDeleagte {
public:
    void actionSheetDidTapButtonAtIndex(QVWActionSheet&, long index) override { taps.push_back(index); }
    std::vector<long> taps;
};

class ActionSheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        UIApplication::sharedApplication().setStatusBarHidden(false);
        // The window takes its size from the screen and the host from the window, so the screen
        // bounds have to be set first. The frames expected below are worked out from 375 x 667.
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 667));
        window = UIWindow::make(UIScreen::mainScreen().bounds());
        host = UIView::make(window->bounds());
        host->setBackgroundColor(UIColor::whiteColor());
        window->addSubview(host);
        window->makeKeyAndVisible();
        clock.advance(0);
    }

    // Titles count from 1 while rows count from 0, so row 1 carries "选项 2". A count of 0 gives an
    // empty list.
    static std::vector<std::shared_ptr<NSAttributedString>> options(int count)
    {
        std::vector<std::shared_ptr<NSAttributedString>> titles;
        for (int i = 0; i < count; ++i)
            titles.push_back(NSAttributedString::make("选项 " + std::to_string(i + 1)));
        return titles;
    }

    // A sheet without a cancel button gets a null title, not an empty one. An animated show is
    // advanced by 0.3 s, the time at which the slide test below finds the sheet at rest, and the
    // layout pass lets callers read frames and cells straight away.
    std::shared_ptr<QVWActionSheet> showSheet(bool withCancel, int optionCount, bool animated)
    {
        auto sheet = QVWActionSheet::initWithCancleButtonTitle(withCancel ? NSAttributedString::make("取消") : nullptr, options(optionCount));
        sheet->setDelegate(delegate);
        sheet->showInView(host, animated);
        clock.advance(animated ? 0.3 : 0);
        window->layoutIfNeeded();
        return sheet;
    }

    // Top edge of the view as drawn at this moment of an animation; the view's own frame would
    // already give the end value. The layer's position is its centre, so half the height comes
    // off: a sheet 165 high at rest has its centre at 584.5 and its top at 502.
    static double presentedMinY(const UIView& view)
    {
        auto layer = view.layer()->presentationLayer();
        return layer->position().y - view.bounds().height() / 2;
    }

    // Declared first, so it is built before the window, host and delegate and destroyed after
    // them.
    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> host;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

} // namespace

TEST_F(ActionSheetTest, TheSheetSitsAlongTheBottomWithTheCancelButtonBelowTheOptions)
{
    struct Case {
        bool withCancel;
        int options;
        CGFloat containerHeight;
        CGFloat cancelHeight;
        CGFloat listHeight;
    } cases[] = {
        { true, 3, 50 + 150 + 15, 50, 150 },
        { true, 0, 65, 50, 0 },
        // Without a cancel button the gap stays in the list's white area.
        { false, 2, 115, 0, 110 },
        { false, 0, 15, 0, 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cancel " << c.withCancel << ", options " << c.options);
        auto sheet = showSheet(c.withCancel, c.options, false);
        // With three options and a cancel button the container is 215 high and starts at 667 - 215
        // = 452. Its button starts at 215 - 5 - 50 = 160, which leaves a gap of 10 below the list
        // of 150. With two options and no button the list is 2 * 50 + 10 = 110 high, and the
        // button has no height.
        EXPECT_EQ(sheet->containerViewHeight(), c.containerHeight);
        EXPECT_EQ(sheet->containerView()->frame(), CGRectMake(5, 667 - c.containerHeight, 365, c.containerHeight));
        EXPECT_EQ(sheet->cancleButton()->frame(), CGRectMake(0, c.containerHeight - 5 - c.cancelHeight, 365, c.cancelHeight));
        EXPECT_EQ(sheet->tableView()->frame(), CGRectMake(0, 0, 365, c.listHeight));
        EXPECT_EQ(sheet->tableView()->numberOfRowsInSection(0), c.options);
        sheet->hideAnimated(false);
        // Leaving the host is checked only after some time has passed, even for a hide without
        // animation.
        clock.advance(0.2);
        EXPECT_EQ(sheet->superview(), nullptr);
    }
}

TEST_F(ActionSheetTest, OptionRowsShowTheirTitlesCentredOverAHairline)
{
    auto sheet = showSheet(true, 3, false);
    auto cell = std::dynamic_pointer_cast<QVWActionSheetCell>(sheet->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->attributedText()->string(), "选项 2");
    EXPECT_EQ(cell->titleLabel()->textAlignment(), NSTextAlignment::Center);
    EXPECT_EQ(cell->titleLabel()->frame(), cell->contentView()->bounds());
    EXPECT_EQ(cell->frame().height(), 50);
    EXPECT_EQ(cell->separatorLineImageView()->frame().height(), QVWBraceletBaseTableViewCell::kSeparatorHeight);
    EXPECT_EQ(sheet->cancleButton()->attributedTitleForState(UIControlStateNormal)->string(), "取消");
    EXPECT_FALSE(sheet->tableView()->isScrollEnabled());
    EXPECT_TRUE(writeScreenPNG(*window, "action-sheet.png"));
}

TEST_F(ActionSheetTest, TheSheetSlidesUpAndDownWhileTheBackdropFadesAfterIt)
{
    auto sheet = QVWActionSheet::initWithCancleButtonTitle(NSAttributedString::make("取消"), options(2));
    sheet->showInView(host, true);
    const double shown = 667 - sheet->containerViewHeight();
    clock.advance(0.1);
    // A third of the way through the 0.3 s, the top edge must lie strictly between the bottom of
    // the screen and its resting place.
    const double midway = presentedMinY(*sheet->containerView());
    EXPECT_GT(midway, shown);
    EXPECT_LT(midway, 667);
    clock.advance(0.2);
    EXPECT_DOUBLE_EQ(presentedMinY(*sheet->containerView()), shown);

    sheet->hideAnimated(true);
    // Two separate steps are told apart here: at 0.05 s the sheet has moved but still counts as
    // showing, at 0.15 s it no longer does but is still in the host, and at 0.45 s it has left it.
    clock.advance(0.05);
    EXPECT_GT(presentedMinY(*sheet->containerView()), shown) << "slides at once";
    EXPECT_TRUE(sheet->isShowing()) << "the backdrop waits";
    clock.advance(0.1);
    EXPECT_FALSE(sheet->isShowing());
    EXPECT_EQ(sheet->superview(), host.get()) << "still fading";
    clock.advance(0.3);
    EXPECT_EQ(sheet->superview(), nullptr);
}

TEST_F(ActionSheetTest, AShowRightAfterAHideIsNotUndoneByTheDelayedBackdropHide)
{
    auto sheet = showSheet(true, 2, false);
    sheet->hideAnimated(false);
    // Shown again before the clock moves, so whatever the hide left for later is still pending.
    // The 0.5 s that follow give it ample time to run, and it must not take the sheet away.
    sheet->showInView(host, false);
    clock.advance(0.5);
    EXPECT_TRUE(sheet->isShowing());
    EXPECT_EQ(sheet->superview(), host.get());
}

TEST_F(ActionSheetTest, TapsReportTheOptionOnlyAndEveryWayOutClosesTheSheet)
{
    struct Case {
        const char* what;
        std::function<bool(QVWActionSheet&)> tap;
        bool withDelegate;
        std::vector<long> reported;
    } cases[] = {
        { "second option",
            [](QVWActionSheet& s) { return TouchInjector::tapView(*s.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0))); },
            true, { 1 } },
        { "option, delegate without the method",
            [](QVWActionSheet& s) { return TouchInjector::tapView(*s.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0))); },
            false, {} },
        { "cancel", [](QVWActionSheet& s) { return TouchInjector::tapView(*s.cancleButton()); }, true, {} },
        { "beside the sheet", [](QVWActionSheet&) { return TouchInjector::tapAtPoint(CGPointMake(187, 100)); }, true, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The delegate outlives each case, so taps from the one before would otherwise be counted
        // again.
        delegate->taps.clear();
        auto sheet = showSheet(true, 3, true);
        // The recorder is swapped out before the tap, so its list has to stay empty while the
        // sheet still closes.
        if (!c.withDelegate)
            sheet->setDelegate(std::make_shared<QVWActionSheetDeleagte>());
        // The tap beside the sheet is at y = 100, far above the container, which starts at 452
        // with three options and a cancel button.
        ASSERT_TRUE(c.tap(*sheet));
        EXPECT_EQ(delegate->taps, c.reported);
        clock.advance(0.5);
        EXPECT_FALSE(sheet->isShowing());
        EXPECT_EQ(sheet->superview(), nullptr);
    }
}
