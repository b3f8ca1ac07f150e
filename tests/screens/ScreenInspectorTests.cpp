/*
 * Builds small pages of views, runs ScreenInspector over them and compares the findings with what
 * each page was made to show, then tries one AcceptedFinding row by itself. The fixture makes a
 * visible window with a white page, a test adds views to that page, and inspect() lays the window
 * out before reading it. One test wants no findings; the next breaks the page in one way per case
 * and looks for the matching kind and distance. The main screen's bounds and the default language
 * setting are shared state.
 */
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "QVBluetoothUIUIConfig.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "support/AcceptedFinding.h"
#include "support/ScreenInspector.h"
#include "uikit/CALayer.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The cases' frames are sized for this 17-point font: 24 points of height hold one line, 60 points
// of width do not hold the long title.
std::shared_ptr<UILabel> label(const std::string& text, CGRect frame)
{
    auto made = UILabel::make(frame);
    made->setFont(UIFont::systemFontOfSize(17));
    made->setText(text);
    return made;
}

// The button has no title or picture, so its background is what shows against the white page.
std::shared_ptr<UIButton> button(CGRect frame)
{
    auto made = UIButton::buttonWithType(UIButtonType::Custom);
    made->setFrame(frame);
    made->setBackgroundColor(UIColor::blueColor());
    return made;
}

// A white page under the status bar of a 375 x 667 phone, with what a case puts on it.
class ScreenInspectorTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The bounds come first because the window takes its frame from them, and the page takes
        // its own from the window.
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 667));
        window = UIWindow::make(UIScreen::mainScreen().bounds());
        page = UIView::make(window->bounds());
        page->setBackgroundColor(UIColor::whiteColor());
        window->addSubview(page);
        window->makeKeyAndVisible();
    }

    // Undoes makeKeyAndVisible, so that a finished test does not leave its window showing.
    void TearDown() override { window->setHidden(true); }

    std::vector<ScreenFinding> inspect()
    {
        // Layout has to run first so that the inspector reads settled frames.
        window->layoutIfNeeded();
        return ScreenInspector("zh-Hans").inspect(*window);
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> page;
};

// The views sit just inside the limits that the next test crosses, such as a button of exactly 44
// x 44. ADD_FAILURE does not stop the loop, so one run reports every finding.
TEST_F(ScreenInspectorTest, ASoundScreenShowsNothingWrong)
{
    page->addSubview(label("设备", CGRectMake(16, 80, 200, 24)));
    page->addSubview(button(CGRectMake(16, 120, 44, 44)));
    auto picture = UIImageView::initWithImage(qv_bluetoothUIImage("GS_icon_network"));
    picture->setFrame(CGRectMake(80, 120, 40, 40));
    page->addSubview(picture);
    auto separator = UIImageView::make(CGRectMake(16, 170, 343, 0.5));
    separator->setBackgroundColor(UIColor::lightGrayColor());
    page->addSubview(separator);
    auto panel = UIView::make(CGRectMake(16, 200, 200, 100));
    panel->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
    panel->layer()->setCornerRadius(8);
    panel->addSubview(label("面板", CGRectMake(10, 10, 100, 24)));
    page->addSubview(panel);
    for (const auto& finding : inspect())
        ADD_FAILURE() << finding.description();
}

TEST_F(ScreenInspectorTest, EachCheckFindsTheFaultMadeForIt)
{
    struct Case {
        const char* name;
        // The page is handed in because the lambdas capture nothing and cannot reach the fixture's
        // members.
        std::function<void(UIView& page)> breakIt;
        ScreenFindingKind kind;
        // How far the fault goes, where a distance tells it.
        CGFloat overhang;
    };
    // Distances follow from the frames: a label from 335 to 395 is 20 past the 375 wide window, a
    // button 30 high lacks 14 of 44, and a text at 2 that is reported as 6 short implies a margin
    // of 8.
    const Case cases[] = {
        { "a line longer than its label", [](UIView& page) { page.addSubview(label("一个放不下的很长很长的标题", CGRectMake(16, 80, 60, 24))); },
            ScreenFindingKind::TextCut, 0 },
        { "two lines in a label one line high",
            [](UIView& page) {
                auto text = label("第一行 第二行 第三行 第四行", CGRectMake(16, 80, 60, 20));
                // Zero lifts the line limit, so the text wraps and it is the 20-point height that
                // cuts it.
                text->setNumberOfLines(0);
                page.addSubview(text);
            },
            ScreenFindingKind::TextCut, 0 },
        { "an English text on a Chinese screen",
            [](UIView& page) {
                // The string is looked up while the language is English, and the label keeps it
                // after the switch back.
                QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("en");
                page.addSubview(label(qv_localizedStringForKey("cancel").value_or(""), CGRectMake(16, 80, 200, 24)));
                // The configuration is shared, so later cases need it back in the language the
                // inspector is given.
                QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("zh-Hans");
            },
            ScreenFindingKind::OtherLanguage, 0 },
        { "a key shown as it is", [](UIView& page) { page.addSubview(label("cancel", CGRectMake(16, 80, 200, 24))); },
            ScreenFindingKind::OtherLanguage, 0 },
        { "a label past the window's side", [](UIView& page) { page.addSubview(label("设备", CGRectMake(335, 80, 60, 24))); },
            ScreenFindingKind::OutsideWindow, 20 },
        { "a label past a clipping box",
            [](UIView& page) {
                auto box = UIView::make(CGRectMake(16, 80, 100, 30));
                box->setClipsToBounds(true);
                // The label ends at 20 + 24 = 44 in a box 30 high, so 14 points are clipped.
                box->addSubview(label("设备", CGRectMake(0, 20, 60, 24)));
                page.addSubview(box);
            },
            ScreenFindingKind::OutOfReach, 14 },
        { "a label under an opaque box",
            [](UIView& page) {
                page.addSubview(label("设备", CGRectMake(16, 80, 60, 24)));
                // Added after the label, the box lies over it from 90 down to the label's end at
                // 104, which covers 14 points.
                auto box = UIView::make(CGRectMake(16, 90, 100, 100));
                box->setBackgroundColor(UIColor::grayColor());
                page.addSubview(box);
            },
            ScreenFindingKind::Covered, 14 },
        { "a button smaller than a fingertip", [](UIView& page) { page.addSubview(button(CGRectMake(16, 80, 44, 30))); },
            ScreenFindingKind::SmallControl, 14 },
        { "an image view without a picture", [](UIView& page) { page.addSubview(UIImageView::make(CGRectMake(16, 80, 60, 60))); },
            ScreenFindingKind::MissingPicture, 0 },
        { "a grey box where a picture belongs",
            [](UIView& page) {
                auto box = UIImageView::make(CGRectMake(16, 80, 60, 60));
                box->setBackgroundColor(UIColor::lightGrayColor());
                page.addSubview(box);
            },
            ScreenFindingKind::MissingPicture, 0 },
        { "a button under the status bar", [](UIView& page) { page.addSubview(button(CGRectMake(100, 0, 44, 44))); },
            ScreenFindingKind::UnsafeArea, 20 },
        { "a backdrop that stops short of the bottom",
            [](UIView& page) {
                // The backdrop ends at 600 in a window 667 high, leaving 67.
                auto backdrop = UIView::make(CGRectMake(0, 0, 375, 600));
                backdrop->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
                page.addSubview(backdrop);
            },
            ScreenFindingKind::BackdropGap, 67 },
        { "a white panel on a white page",
            [](UIView& page) {
                auto panel = UIView::make(CGRectMake(16, 200, 200, 100));
                // Frame and corners match the panel of the sound screen; only the colour differs.
                panel->setBackgroundColor(UIColor::whiteColor());
                panel->layer()->setCornerRadius(8);
                panel->addSubview(label("面板", CGRectMake(10, 10, 100, 24)));
                page.addSubview(panel);
            },
            ScreenFindingKind::PanelUnseen, 0 },
        { "a text against the window's side", [](UIView& page) { page.addSubview(label("设备", CGRectMake(2, 80, 100, 24))); },
            ScreenFindingKind::TextAtEdge, 6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loops over a copy, since removing a view changes the page's own list.
        for (const auto& subview : std::vector(page->subviews()))
            subview->removeFromSuperview();
        c.breakIt(*page);
        auto findings = inspect();
        auto found = std::ranges::find_if(findings, [&](const ScreenFinding& finding) { return finding.kind == c.kind; });
        // Must be fatal, because the iterator is dereferenced below; it also ends the remaining
        // cases.
        ASSERT_NE(found, findings.end()) << "no " << screenFindingKindName(c.kind);
        // Zero marks a case without a distance to check.
        if (c.overhang > 0) {
            EXPECT_NEAR(found->overhang, c.overhang, 1) << found->description();
        }
    }
}

TEST(AcceptedFindingTest, ARowAcceptsOnlyWhatItNamesAndOnlyAsFarAsItsBound)
{
    // No text or language is named, so those are free.
    const AcceptedFinding row { .screens = { "binding-succeeded" }, .kind = ScreenFindingKind::SmallControl, .viewClass = "UIButton", .overhang = 27,
        .sizes = { "320x568" }, .reason = "a link" };
    auto small = [](CGFloat overhang) {
        return ScreenFinding { ScreenFindingKind::SmallControl, "UIButton", "UIView", "了解设备如何操作", CGRectMake(0, 0, 100, 44 - overhang), "", overhang };
    };
    struct Case {
        const char* name;
        ScreenFinding finding;
        std::string screen;
        std::string size;
        bool accepted;
    };
    // Each refused case fails on a single condition; the smaller overhang of 10 keeps the bound
    // from being the cause.
    const Case cases[] = {
        { "within its bound", small(27), "binding-succeeded", "320x568", true },
        { "past its bound", small(30), "binding-succeeded", "320x568", false },
        { "at a size it does not name", small(10), "binding-succeeded", "375x667", false },
        { "on another screen", small(10), "binding", "320x568", false },
        { "of another kind", { ScreenFindingKind::Covered, "UIButton", "UIView", "", CGRectZero, "", 0 }, "binding-succeeded", "320x568", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(row.accepts(c.screen, c.finding, c.size, "en"), c.accepted) << c.name;
    }
}

} // namespace
