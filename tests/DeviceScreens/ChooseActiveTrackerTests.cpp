/*
 * Shows the dialog that asks which tracker should be the active one and checks its layout on
 * several screens and the answers its buttons send. show() sets the global screen size, puts the
 * dialog in a navigation controller and lays it out after half a second of virtual time. The
 * device idiom is global too and must be set before show(). TearDown restores both.
 */
#include "DeviceBind/QVWChooseActivetyDeviceViewController.h"
#include "DeviceScreens/LayoutChecks.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/ScreenArtifacts.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIDevice.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>


namespace {

// Both callbacks write to one list, so a test checks the kind of each answer and their order in a
// single comparison.
class Answers : public QVWChooseActivetyDeviceViewControllerDelegate {
public:
    void chooseActivetyDeviceViewControllerCertainButtonClicked(QVWChooseActivetyDeviceViewController&) override { answers.push_back("yes"); }
    void chooseActivetyyDeviceViewControllerLastActiveDeviceButtonClicked(QVWChooseActivetyDeviceViewController&) override
    {
        answers.push_back("keep");
    }
    std::vector<std::string> answers;
};

class ChooseActiveTracker : public testing::Test {
protected:
    void TearDown() override
    {
        // The window exists only once show() has run, so it is tested first. Screen bounds and
        // idiom are shared by the whole process and would otherwise carry over into later tests.
        if (window)
            window->setHidden(true);
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 667));
        UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiom::Phone);
    }

    // The delegate may be null, for tests that only look at the layout. Each call replaces the
    // window, so a dialog from an earlier call is no longer on screen.
    std::shared_ptr<QVWChooseActivetyDeviceViewController> show(CGSize screen, std::shared_ptr<Answers> delegate)
    {
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, screen.width, screen.height));
        window = UIWindow::make(UIScreen::mainScreen().bounds());
        auto dialog = std::make_shared<QVWChooseActivetyDeviceViewController>();
        // Deliberately long, so that the question wraps on these widths and the layout is tried
        // with more text than usual.
        dialog->setDeviceName("Rondel HR 2 with a rather long name that wraps");
        dialog->setDelegate(delegate);
        window->setRootViewController(UINavigationController::initWithRootViewController(dialog));
        window->makeKeyAndVisible();
        clock.advance(0.5);
        window->layoutIfNeeded();
        return dialog;
    }

    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
};

TEST_F(ChooseActiveTracker, PictureSitsBelowTheBarsScaledToTheScreen)
{
    struct Case {
        CGSize screen;
        UIUserInterfaceIdiom idiom;
        CGFloat pictureTop;
        const char* png;
        // The small phone has no room for the picture where it is drawn: it moves up and
        // shrinks so that the question stays clear of the answers.
        bool keepsPlace = true;
    };
    // The two 375 x 812 rows differ only in idiom: the phone adds 88 to 60 * 812 / 667, about
    // 161.04 in all, and the pad adds 64, about 137.04. The offset thus follows the idiom as well
    // as the screen size. On the small phone the value is a lower limit, not an exact place.
    const Case cases[] = {
        { { 375, 667 }, UIUserInterfaceIdiom::Phone, 124, "choose-active-tracker-667" },
        { { 375, 812 }, UIUserInterfaceIdiom::Phone, 60.0 * 812 / 667 + 88, "choose-active-tracker-812" },
        { { 375, 812 }, UIUserInterfaceIdiom::Pad, 60.0 * 812 / 667 + 64, nullptr },
        { { 414, 896 }, UIUserInterfaceIdiom::Phone, 60.0 * 896 / 667 + 88, "choose-active-tracker-896" },
        { { 320, 568 }, UIUserInterfaceIdiom::Phone, 64, "choose-active-tracker-568", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.height);
        UIDevice::currentDevice().setUserInterfaceIdiom(c.idiom);
        auto dialog = show(c.screen, nullptr);
        // Converted to the coordinates of the dialog's view, so the result does not depend on
        // which container holds the picture.
        CGRect picture = dialog->iconImageView()->convertRectToView(dialog->iconImageView()->bounds(), dialog->view().get());
        if (c.keepsPlace) {
            EXPECT_NEAR(picture.origin.y, c.pictureTop, 0.01);
            EXPECT_EQ(picture.size, CGSizeMake(240, 240));
        } else {
            EXPECT_GE(picture.origin.y, c.pictureTop) << "below the bar";
        }
        const auto found = LayoutChecks::faults({ { "picture", dialog->iconImageView().get() }, { "heading", dialog->hintContentLabel().get() },
                                                    { "question", dialog->suggestionLabel().get() }, { "yes", dialog->certainButton().get() },
                                                    { "keep", dialog->userLastDeviceButton().get() } },
            *dialog->view());
        EXPECT_TRUE(found.empty()) << testing::PrintToString(found);
        EXPECT_EQ(dialog->title(), "选择活跃设备");
        EXPECT_EQ(dialog->hintContentLabel()->text(), "更换活跃设备");
        EXPECT_EQ(dialog->suggestionLabel()->text(), "是否将Rondel HR 2 with a rather long name that wraps设置为\n你的活动追踪器?");
        CGRect question = dialog->suggestionLabel()->frame();
        EXPECT_DOUBLE_EQ(question.origin.x, 25);
        EXPECT_DOUBLE_EQ(question.size.width, c.screen.width - 50);
        CGRect keep = dialog->userLastDeviceButton()->frame();
        CGRect yes = dialog->certainButton()->frame();
        EXPECT_DOUBLE_EQ(keep.origin.x, 30);
        // The buttons end and begin 5.5 from the middle: at 375 wide, 182 and 193, a gap of 11.
        // The one that keeps the last device is on the left.
        EXPECT_DOUBLE_EQ(CGRectGetMaxX(keep), c.screen.width / 2 - 5.5);
        EXPECT_DOUBLE_EQ(yes.origin.x, c.screen.width / 2 + 5.5);
        EXPECT_DOUBLE_EQ(CGRectGetMaxY(yes), dialog->view()->bounds().size.height - 70);
        EXPECT_DOUBLE_EQ(yes.size.height, 54);
        if (c.png) {
            EXPECT_TRUE(writeScreenPNG(*window, std::string(c.png) + ".png"));
        }
    }
}

TEST_F(ChooseActiveTracker, ButtonsAnswerAndCloseKeepsThePreviousOne)
{
    auto answers = std::make_shared<Answers>();
    auto dialog = show({ 375, 667 }, answers);
    // All three taps go to the same dialog, so it must stay usable after an answer: sending one
    // does not close it.
    ASSERT_TRUE(TouchInjector::tapView(*dialog->certainButton()));
    ASSERT_TRUE(TouchInjector::tapView(*dialog->userLastDeviceButton()));
    ASSERT_TRUE(dialog->closeBarBtnItem()->customView());
    ASSERT_TRUE(TouchInjector::tapView(*dialog->closeBarBtnItem()->customView()));
    // The close item gives the same answer as the button that keeps the last device, so dismissing
    // the dialog changes nothing for the user.
    EXPECT_EQ(answers->answers, (std::vector<std::string> { "yes", "keep", "keep" }));

    // Without a delegate a tap does nothing and the dialog stays.
    dialog->setDelegate(nullptr);
    ASSERT_TRUE(TouchInjector::tapView(*dialog->certainButton()));
    // The count is still the three answers from above. The list is not cleared, so one more
    // message would make it four.
    EXPECT_EQ(answers->answers.size(), 3u);
}

} // namespace
