/*
 * Drives a table placeholder inside a real window and checks which of its three children shows,
 * what text they carry, where they sit and where taps end up. The fixture gives the window and the
 * view the same 375 by 667 size, so expected frames are worked out from the middle at 187.5,
 * 333.5. Most tests go through show(), which changes the state, lets virtual time pass and then
 * forces layout. Tests that call showMessage() directly do so to pick their own moments, or to
 * leave a state before entering it again.
 */
#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundView.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVFailedView.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVLabelStyle.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVLoadingView.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVNoDateView.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControlAnimationView.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "graphics/UIFont.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

using State = QVWGSTableViewBackgroundState;

// Counts the two callbacks apart, so a test can prove that a tap reached one and left the other
// alone.
class Delegate : public QVWGSTableViewBackgroundViewDelegate {
public:
    void gsBackgroundViewDidTriggerReload(QVWGSTableViewBackgroundView&) override { ++reloads; }
    void gsBackgroundViewDidTappedBackground(QVWGSTableViewBackgroundView&) override { ++backgroundTaps; }
    int reloads { 0 };
    int backgroundTaps { 0 };
};

class TableBackgroundViewTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window->addSubview(m_view);
        m_window->makeKeyAndVisible();
        m_view->setDelegate(m_delegate);
    }

    // Virtual time passes before anything is read, so the exact alphas of 0 and 1 compared later
    // are settled values. Layout comes last because a new text can change the heights of the
    // labels.
    void show(const std::optional<std::string>& message, State state)
    {
        m_view->showMessage(message, state);
        m_clock.advance(0.3);
        m_window->layoutIfNeeded();
    }

    // Alphas of the failed, loading and no-data views.
    std::vector<CGFloat> alphas() const { return { m_view->failedView()->alpha(), m_view->loadingView()->alpha(), m_view->noDataView()->alpha() }; }

    // Nothing is drawn, since the tests need just the size. The side is in points: at scale 2 a
    // side of 40 gives 80 pixels, while layout still sees 40. The image has to be taken before the
    // context is ended.
    static std::shared_ptr<UIImage> squareImage(CGFloat side)
    {
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(side, side), false, 2);
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }

    static CGFloat midY(const std::shared_ptr<UIView>& view) { return CGRectGetMidY(view->frame()); }

    // Declared first, so the clock exists before the window and view are built and is destroyed
    // after the fixture lets go of them.
    VirtualClock m_clock;
    std::shared_ptr<UIWindow> m_window = UIWindow::make(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<QVWGSTableViewBackgroundView> m_view = QVWGSTableViewBackgroundView::make(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<Delegate> m_delegate = std::make_shared<Delegate>();
};

}

TEST_F(TableBackgroundViewTests, EachStateShowsItsOwnChild)
{
    EXPECT_EQ(m_view->currentState(), State::Nothing);
    EXPECT_EQ(alphas(), (std::vector<CGFloat> { 0, 0, 0 }));
    struct Case {
        State state;
        std::vector<CGFloat> alphas;
    };
    // The order matters, because each case starts from the state the one before it left. Failed is
    // entered twice, first straight from Loading and then from Nothing, so both a direct swap and
    // a return from the empty state are covered.
    for (Case c : { Case { State::Loading, { 0, 1, 0 } }, Case { State::Failed, { 1, 0, 0 } }, Case { State::NoData, { 0, 0, 1 } },
             Case { State::Nothing, { 0, 0, 0 } }, Case { State::Failed, { 1, 0, 0 } } }) {
        show(std::nullopt, c.state);
        EXPECT_EQ(m_view->currentState(), c.state);
        EXPECT_EQ(alphas(), c.alphas) << static_cast<unsigned>(c.state);
        // The dots run from the first change on, whatever is shown.
        EXPECT_TRUE(m_view->loadingView()->aniamtionView()->isAnimating());
    }
    EXPECT_EQ(m_view->loadingView()->hintLabel()->text(), qv_localizedStringForKey("dialog_handding"));
    // Without a message the failed view keeps its own text.
    EXPECT_EQ(m_view->failedView()->hintLabel()->text(), qv_localizedStringForKey("network"));
    // Guards the comparison above: if the lookup merely gave back its key, both sides would read
    // "network" and still be equal.
    EXPECT_NE(m_view->failedView()->hintLabel()->text(), "network");
    EXPECT_EQ(m_view->failedView()->reloadButton()->titleForState(UIControlStateNormal), qv_localizedStringForKey("reload"));
    EXPECT_EQ(m_view->failedView()->reloadButton()->style(), QVWButtonStyle::WhiteGrayBorder);
    EXPECT_EQ(m_view->noDataView()->hintLabel()->attributedText(), nullptr);
}

TEST_F(TableBackgroundViewTests, AMessageGoesToTheFailedAndNoDataTextsOnlyOnAChange)
{
    show("No connection", State::Failed);
    EXPECT_EQ(m_view->failedView()->hintLabel()->text(), "No connection");
    // One message fills both labels, including that of the child that is not showing.
    EXPECT_EQ(m_view->noDataView()->hintLabel()->text(), "No connection");

    // Failed to Failed is no change of state, so the new text is dropped and the first one stays.
    show("Something else", State::Failed);
    EXPECT_EQ(m_view->failedView()->hintLabel()->text(), "No connection");

    // The state does change here, but no message comes with it, so the label keeps the text it was
    // given while Failed was showing.
    show(std::nullopt, State::NoData);
    EXPECT_EQ(m_view->noDataView()->hintLabel()->text(), "No connection");
}

TEST_F(TableBackgroundViewTests, ChangingStateWhileTheDotsRunKeepsOneLoop)
{
    const auto& firstDot = m_view->loadingView()->aniamtionView()->dotViews()[0];
    auto lit = [&] { return firstDot->backgroundColor()->isEqual(*colorWithHex("1EABE1")); };
    m_view->showMessage(std::nullopt, State::Loading);
    m_clock.advance(0.2);
    m_view->showMessage(std::nullopt, State::Failed);
    // This brings the time to 0.5 s. A dot stays lit for 0.35 s from the start of a loop, so the
    // loop begun at 0 has already moved on from the first dot.
    m_clock.advance(0.3);
    // A second loop begun at 0.2 s would keep the first dot lit until 0.55 s.
    EXPECT_FALSE(lit());
    // At 0.85 s the same loop has come round to the first dot again, which shows that the change
    // of state did not stop it either.
    m_clock.advance(0.35);
    EXPECT_TRUE(lit());
}

TEST_F(TableBackgroundViewTests, InsetsApplyAtTheFirstLayoutAndAtOnceAfterIt)
{
    // The insets are top, left, bottom, right. The content view is then 375 - 20 - 40 = 315 wide
    // and 667 - 10 - 30 = 627 high, and the failed view fills it from its own origin.
    m_view->setEdgeInsets(UIEdgeInsetsMake(10, 20, 30, 40));
    m_window->layoutIfNeeded();
    EXPECT_EQ(m_view->contentView()->frame(), CGRectMake(20, 10, 315, 627));
    EXPECT_EQ(m_view->failedView()->frame(), CGRectMake(0, 0, 315, 627));

    // Set after a layout has already happened, so the new insets must replace the old ones and not
    // add to them: the height is 667 - 64 = 603.
    m_view->setEdgeInsets(UIEdgeInsetsMake(64, 0, 0, 0));
    m_window->layoutIfNeeded();
    EXPECT_EQ(m_view->contentView()->frame(), CGRectMake(0, 64, 375, 603));
}

TEST_F(TableBackgroundViewTests, ChildrenLayOutAroundTheMiddle)
{
    show(std::nullopt, State::Failed);
    const CGFloat cx = 187.5, cy = 333.5;

    auto loading = m_view->loadingView();
    // Dots and text are centred as one row. The dots take 24 and the gap 5, so the label's centre
    // moves right by half of 29, which is 14.5.
    EXPECT_NEAR(CGRectGetMidX(loading->hintLabel()->frame()), cx + 14.5, 0.01);
    EXPECT_NEAR(midY(loading->hintLabel()), cy, 0.01);
    EXPECT_EQ(loading->aniamtionView()->frame().size, CGSizeMake(24, 10));
    EXPECT_NEAR(CGRectGetMaxX(loading->aniamtionView()->frame()), CGRectGetMinX(loading->hintLabel()->frame()) - 5, 0.01);
    EXPECT_NEAR(midY(loading->aniamtionView()), cy, 0.01);
    // The last subview lies on top, so the button receives taps aimed at the label or the dots
    // beneath it.
    EXPECT_EQ(loading->subviews().back(), loading->backgroundButton());

    // The no-network picture is 80 high: the text's centre is (80 + 22) / 2 - 36 below the middle.
    auto failed = m_view->failedView();
    EXPECT_NEAR(midY(failed->hintLabel()), cy + 15, 0.01);
    // The sides are fixed at 30, leaving 375 - 60 = 315. The y and height are read back from the
    // label itself because they depend on the font.
    EXPECT_EQ(failed->hintLabel()->frame(), CGRectMake(30, failed->hintLabel()->frame().origin.y, 315, failed->hintLabel()->frame().size.height));
    // At least 15 high, and a whole line of its font.
    EXPECT_GE(failed->hintLabel()->frame().size.height, std::max<CGFloat>(15, failed->hintLabel()->font()->lineHeight()));
    EXPECT_NEAR(CGRectGetMaxY(failed->iconImageView()->frame()), CGRectGetMinY(failed->hintLabel()->frame()) - 22, 0.01);
    EXPECT_NEAR(CGRectGetMidX(failed->iconImageView()->frame()), cx, 0.01);
    EXPECT_EQ(failed->reloadButton()->frame(), CGRectMake(cx - 100, CGRectGetMaxY(failed->hintLabel()->frame()) + 22, 200, 50));
}

TEST_F(TableBackgroundViewTests, NoDataTextWrapsAndMovesBelowAnIcon)
{
    show("One line", State::NoData);
    auto noData = m_view->noDataView();
    const CGFloat cy = 333.5;
    CGFloat oneLine = noData->hintLabel()->frame().size.height;
    // Without an icon the text's centre is 7.5 below the middle; the icon case further down builds
    // on this offset.
    EXPECT_NEAR(midY(noData->hintLabel()), cy + 7.5, 0.01);

    std::string longText;
    for (int i = 0; i < 12; ++i)
        longText += "There are no records for this day yet. ";
    // Passing through Nothing is needed, since a message sent while NoData is already showing
    // would be ignored and the short text would stay.
    m_view->showMessage(std::nullopt, State::Nothing);
    show(longText, State::NoData);
    EXPECT_GT(noData->hintLabel()->frame().size.height, oneLine * 3);
    EXPECT_DOUBLE_EQ(noData->hintLabel()->frame().origin.x, QVWGSTVBVLabelStyle::kTextMargin);
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(noData->hintLabel()->frame()), 375 - QVWGSTVBVLabelStyle::kTextMargin);
    // Asks the label how high it would be at its full width; the half point allows for rounding of
    // the frame.
    EXPECT_LE(noData->hintLabel()->sizeThatFits(CGSizeMake(375 - 2 * QVWGSTVBVLabelStyle::kTextMargin, 1e6)).height,
        noData->hintLabel()->frame().size.height + 0.5) << "nothing cut";

    m_view->setIconImageForNoDataView(squareImage(40));
    m_window->layoutIfNeeded();
    // Half of the icon's 40 is added to the offset without an icon: 7.5 + 20 = 27.5.
    EXPECT_NEAR(midY(noData->hintLabel()), cy + 27.5, 0.01);
    EXPECT_NEAR(CGRectGetMaxY(noData->iconImageView()->frame()), CGRectGetMinY(noData->hintLabel()->frame()) - 15, 0.01);
}

// The reason wraps within the sides' margins and grows about its centre; the picture and the
// reload button keep their distances to it.
TEST_F(TableBackgroundViewTests, FailedTextWrapsWithinTheMargins)
{
    show("No network", State::Failed);
    auto failed = m_view->failedView();
    const auto& label = failed->hintLabel();
    const CGFloat centre = midY(label);
    const CGFloat oneLine = label->frame().size.height;

    // Leaves Failed first, so that entering it again counts as a change and the longer text is
    // taken.
    m_view->showMessage(std::nullopt, State::Nothing);
    show("No network connection. Please check your network settings and the signal where you are, then try again.", State::Failed);
    EXPECT_GT(label->frame().size.height, oneLine * 2);
    EXPECT_LE(label->sizeThatFits(CGSizeMake(label->frame().size.width, 1e6)).height, label->frame().size.height + 0.5) << "nothing cut";
    EXPECT_DOUBLE_EQ(label->frame().origin.x, QVWGSTVBVLabelStyle::kTextMargin);
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(label->frame()), 375 - QVWGSTVBVLabelStyle::kTextMargin);
    // The label grows equally up and down, so its centre matches that of the one-line text, and
    // the picture and button move apart to keep their gaps of 22.
    EXPECT_NEAR(midY(label), centre, 0.01);
    EXPECT_NEAR(CGRectGetMaxY(failed->iconImageView()->frame()), CGRectGetMinY(label->frame()) - 22, 0.01);
    EXPECT_NEAR(CGRectGetMinY(failed->reloadButton()->frame()), CGRectGetMaxY(label->frame()) + 22, 0.01);
}

TEST_F(TableBackgroundViewTests, TapsReachTheDelegate)
{
    show(std::nullopt, State::Failed);
    EXPECT_TRUE(TouchInjector::tapView(*m_view->failedView()->reloadButton()));
    EXPECT_EQ(m_delegate->reloads, 1);
    EXPECT_EQ(m_delegate->backgroundTaps, 0);
    // The reload button spans x from 87.5 to 287.5, so x = 40 misses it and the tap falls on the
    // background.
    EXPECT_TRUE(TouchInjector::tapAtPoint(CGPointMake(40, 600)));
    EXPECT_EQ(m_delegate->backgroundTaps, 1);

    show(std::nullopt, State::Loading);
    // The tap is aimed at the label but counts as a background tap, because the loading view's
    // button covers it.
    EXPECT_TRUE(TouchInjector::tapView(*m_view->loadingView()->hintLabel()));
    EXPECT_EQ(m_delegate->backgroundTaps, 2);
    EXPECT_EQ(m_delegate->reloads, 1);
}
