/*
 * Puts the base views together on one screen, checks how they line up and writes the result as
 * pictures. A navigation controller shows a plain root with the sample screen pushed on top, which
 * brings in the back button as well as the title view and the row of bar items. One icon comes
 * from a local server, so the test waits for it before laying out and measuring. The numbers
 * assume a screen of 375 x 812.
 */
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/BaseView/QVWCustomBarButtonView.h"
#include "QVBluetoothUIKit/BaseView/QVWGradientView.h"
#include "QVBluetoothUIKit/BaseView/QVWMineTableViewCell.h"
#include "QVBluetoothUIKit/BaseView/WDTitleView.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "maker-server/MakerServer.h"
#include "support/VirtualClock.h"
#include "uikit/CAGradientLayer.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"
#include "graphics/UIImage.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Gives the bar items a live target whose action does nothing, since the test looks at layout and
// not at taps.
class Tapper : public NSObject {
public:
    void tapped(NSObject*) { }
};

// A screen under a blue bar in the light style, with one button of each style, a gradient
// and a settings row.
class SampleScreen : public QVWBaseViewController {
public:
    explicit SampleScreen(std::string iconUrl) : m_iconUrl(std::move(iconUrl)) { }

    void viewDidLoad() override
    {
        QVWBaseViewController::viewDidLoad();
        // Makes the content start below the bar instead of under it; the y positions in this
        // method count from there.
        setEdgesForExtendedLayout(UIRectEdgeNone);
        view()->setBackgroundColor(colorWithHex("F4F5F7"));
        titleView = WDTitleView::initWithFrame(CGRectMake(0, 0, 160, 40));
        titleView->setTitle("Device");
        titleView->setSubTitle("Wristband K7");
        titleView->setTitleColor(UIColor::whiteColor());
        navigationItem()->setTitleView(titleView);

        // Returns a fresh action on each call, with the same target. The screen owns that target
        // because items do not keep theirs alive.
        auto action = [this] { return TargetAction::make(m_tapper, &Tapper::tapped); };
        items = {
            QVWCustomBarButtonViewItem::initWithImage(qv_bluetoothUIImage("DB_ic_close"), "3", action()),
            QVWCustomBarButtonViewItem::initWithImage(nullptr, m_iconUrl, std::nullopt, action()),
            QVWCustomBarButtonViewItem::initWithTitle("Save", action(), 1),
        };
        navigationItem()->setRightBarButtonItem(qvw_multiButtonBarButtonItemWithItems(items));

        // A dark strip behind the row of the buttons meant for dark grounds.
        gradient = QVWGradientView::make(CGRectMake(0, 130, 375, 64));
        gradient->setColors({ colorWithHex("3F4558"), colorWithHex("1E2230") });
        view()->addSubview(gradient);
        for (int style = 0; style <= 7; ++style) {
            auto button = QVWButton::initWithButtonStyle(static_cast<QVWButtonStyle>(style));
            button->setTitle("Style " + std::to_string(style), UIControlStateNormal);
            // Fills two columns, at x 20 and 195, with a new line every 60. Style 7 lands at x
            // 195, y 200 and ends at 244, above the settings row at 280.
            button->setFrame(CGRectMake(20 + (style % 2) * 175, 20 + (style / 2) * 60, 160, 44));
            view()->addSubview(button);
            buttons.push_back(button);
        }
        // One button is disabled so that the picture also shows that look.
        buttons[1]->setEnabled(false);
        row = std::make_shared<QVWMineTableViewCell>(UITableViewCellStyle::Default, "row");
        row->setFrame(CGRectMake(0, 280, 375, 56));
        row->setBackgroundColor(UIColor::whiteColor());
        row->titleLabel()->setText("Units");
        row->detailLabel()->setText("Metric");
        view()->addSubview(row);
    }

    void viewWillAppear(bool animated) override
    {
        QVWBaseViewController::viewWillAppear(animated);
        // The colour is set on appearing, when the screen is already in the navigation controller
        // that owns the bar.
        qvw_setInitialNavigationBarColor(*this, colorWithHex("1EABE1"), QVWNavigationBarStyleLight);
    }

    std::shared_ptr<WDTitleView> titleView;
    std::vector<std::shared_ptr<QVWCustomBarButtonViewItem>> items;
    std::vector<std::shared_ptr<QVWButton>> buttons;
    std::shared_ptr<QVWGradientView> gradient;
    std::shared_ptr<QVWMineTableViewCell> row;

private:
    std::string m_iconUrl;
    std::shared_ptr<Tapper> m_tapper = std::make_shared<Tapper>();
};

} // namespace

TEST(BaseScreenRender, AStyledScreenWithEveryButtonAndABarItemRow)
{
    VirtualClock clock;
    MakerServer server;
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    // Set before the window is created, because the frames expected below count on this width.
    UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 812));

    auto root = QVWBaseViewController::make();
    root->setTitle("Devices");
    auto navigation = UINavigationController::initWithRootViewController(root);
    auto window = UIWindow::make();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    auto screen = std::make_shared<SampleScreen>(server.httpUrl() + "/icons/ff9500.png");
    navigation->pushViewController(screen, false);
    clock.advance(0);
    // The items are filled in viewDidLoad, so the view must have loaded before this reads
    // items[1]. Layout follows once the picture is there.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return screen->items[1]->titleImageView()->image() != nullptr; }, 10));
    window->layoutIfNeeded();

    auto& bar = *navigation->navigationBar();
    EXPECT_EQ(bar.frame(), CGRectMake(0, 44, 375, 44));
    // The background is 88 high for a bar of 44, as it also fills the 44 above the bar.
    EXPECT_EQ(bar.backgroundImageForBarMetrics(UIBarMetrics::Default)->size(), CGSizeMake(375, 88));
    EXPECT_FALSE(bar.backButton()->isHidden());
    // The back button carries no text, although the root has the title "Devices".
    EXPECT_EQ(bar.backButton()->titleForState(UIControlStateNormal), "");

    // The row sits at the bar's right edge, its buttons in item order.
    auto row = bar.viewForItem(screen->navigationItem()->rightBarButtonItem().get());
    ASSERT_TRUE(row);
    // Two icons of 20, each followed by a gap of 20, then the text: the last button starts at 80
    // and ends at the row's right edge.
    CGFloat rowWidth = 20 + 20 + 20 + 20 + screen->items[2]->size().width;
    EXPECT_EQ(row->frame().size, CGSizeMake(rowWidth, 40));
    EXPECT_EQ(row->frame().origin.x + rowWidth, 375 - UINavigationBar::kEdgeMargin);
    EXPECT_EQ(screen->items[2]->button()->frame().origin.x + screen->items[2]->size().width, rowWidth);
    EXPECT_FALSE(screen->items[0]->badgeLabel()->isHidden());

    // The title sits on the bar's centre line, left of the row.
    CGPoint title = screen->titleView->titleLabel()->superview()->convertPointToView(screen->titleView->titleLabel()->center(), &bar);
    EXPECT_NEAR(title.x, 187.5, 0.01);
    EXPECT_LT(screen->titleView->convertRectToView(screen->titleView->titleLabel()->frame(), &bar).origin.x
            + screen->titleView->titleLabel()->frame().size.width,
        row->frame().origin.x);

    // The bar ends at 44 + 44 = 88, and the content begins right there.
    EXPECT_EQ(screen->view()->frame().origin.y, bar.frame().origin.y + bar.frame().size.height);
    for (const auto& button : screen->buttons) {
        EXPECT_EQ(button->superview(), screen->view().get());
        // The gradient layer is a square with the button's width as its side, so it is 160 high on
        // a button of 44.
        EXPECT_EQ(button->backGradientLayer()->frame().size, CGSizeMake(160, 160));
        EXPECT_LE(button->frame().origin.y + button->frame().size.height, screen->row->frame().origin.y);
    }
    for (int style : { 4, 5 }) {
        CGRect frame = screen->buttons[static_cast<std::size_t>(style)]->frame();
        CGRect strip = screen->gradient->frame();
        EXPECT_TRUE(frame.origin.y >= strip.origin.y && frame.origin.y + frame.size.height <= strip.origin.y + strip.size.height) << style;
    }
    EXPECT_EQ(screen->row->titleLabel()->frame().origin.x, 25);

    auto path = std::filesystem::current_path() / "BaseScreenRender.png";
    ASSERT_TRUE(ViewRenderer::writePNG(*window, path.string()));
    // Catches an almost empty file; whether the screen looks right is left to the eye. The
    // pictures land in the working directory and replace those of an earlier run.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    // The bar once more, large enough to see its small parts.
    auto barImage = UIImagePNGRepresentation(ViewRenderer::snapshotImage(bar, true, 6));
    ASSERT_TRUE(barImage);
    EXPECT_TRUE(barImage->writeToFile((std::filesystem::current_path() / "BaseScreenRenderBar.png").string()));
    server.stop();
}
