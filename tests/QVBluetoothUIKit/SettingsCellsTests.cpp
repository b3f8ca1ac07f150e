/*
 * Checks the geometry and state of three table cells and a popup by building them in memory,
 * running layout and reading frames back. The cells are given fixed sizes, so expected positions
 * are plain sums of insets and sizes. QVWMineTableViewCell also depends on the language in the
 * shared QVBluetoothUIUIConfig, which a test that changes it has to put back. The popup test steps
 * its fades through a VirtualClock and needs the screen bounds set before the popup is made.
 */
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIUIConfig.h"
#include "QVBluetoothUIKit/BaseView/QVWBraceletBaseTableViewCell.h"
#include "QVBluetoothUIKit/BaseView/QVWMineTableViewCell.h"
#include "QVBluetoothUIKit/BaseView/QVWPopupView.h"
#include "QVBluetoothUIKit/BaseView/QVWSeparateLineTableViewCell.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"
#include "support/VirtualClock.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// The frame is set before layoutIfNeeded, so callers can read subview frames at once. A test that
// changes the cell afterwards has to run layout again before it reads new positions.
template<typename Cell>
std::shared_ptr<Cell> laidOutCell(CGFloat width = 375, CGFloat height = 50)
{
    auto cell = std::make_shared<Cell>(UITableViewCellStyle::Default, "cell");
    cell->setFrame(CGRectMake(0, 0, width, height));
    cell->layoutIfNeeded();
    return cell;
}

// Nothing is drawn: the tests need only an image that is present, not its pixels. The image has to
// be taken before UIGraphicsEndImageContext, which removes the current context.
std::shared_ptr<UIImage> squareImage()
{
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 10), false, 2);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

} // namespace

TEST(QVWBraceletBaseTableViewCell, TheSeparatorHugsTheBottomAndStaysInFront)
{
    auto cell = laidOutCell<QVWBraceletBaseTableViewCell>();
    const auto& line = cell->separatorLineImageView();
    EXPECT_EQ(line->superview(), cell->contentView().get());
    // The bottom edge is compared with a tolerance because origin plus height is a floating-point
    // sum; in a view 50 high the line would start at 49.49.
    EXPECT_NEAR(line->frame().size.height, 0.51, 1e-9);
    EXPECT_NEAR(line->frame().origin.y + line->frame().size.height, cell->contentView()->bounds().size.height, 1e-9);
    EXPECT_EQ(line->frame().origin.x, 0);
    EXPECT_EQ(line->frame().size.width, cell->contentView()->bounds().size.width);

    // The cover is added last and so lies over the line; the next layout has to bring the line
    // back to the end of the subview list.
    auto cover = UIView::make(cell->contentView()->bounds());
    cell->contentView()->addSubview(cover);
    // Only the side insets count here: 15 + 15 narrow the line by 30, while the bottom inset of 3
    // does not lift it off the bottom edge.
    cell->setSeparatorLineImageViewInsets(UIEdgeInsetsMake(3, 15, 3, 15));
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->contentView()->subviews().back(), line);
    EXPECT_EQ(line->frame().origin.x, 15);
    EXPECT_EQ(line->frame().size.width, cell->contentView()->bounds().size.width - 30);
    EXPECT_NEAR(line->frame().origin.y + line->frame().size.height, cell->contentView()->bounds().size.height, 1e-9);
}

TEST(QVWSeparateLineTableViewCell, InsetsShowTheLineAgainAndMoveIt)
{
    auto cell = laidOutCell<QVWSeparateLineTableViewCell>();
    const auto& line = cell->separateLineView();
    // This line hangs on the cell itself, not on its content view, so its frame is in cell
    // coordinates: 50 - 0.5 = 49.5.
    EXPECT_EQ(line->superview(), cell.get());
    EXPECT_EQ(line->frame(), CGRectMake(0, 49.5, 375, 0.5));

    cell->isSeperateLineHidden(true);
    EXPECT_TRUE(line->isHidden());
    // Setting insets also clears the hidden flag, before any layout runs. The bottom inset counts
    // for this cell: y = 50 - 0.5 - 2 = 47.5, and the width is 375 - 20 - 10 = 345.
    cell->setSeparatorLineInsets(UIEdgeInsetsMake(0, 20, 2, 10));
    EXPECT_FALSE(line->isHidden());
    cell->layoutIfNeeded();
    EXPECT_EQ(line->frame(), CGRectMake(20, 47.5, 345, 0.5));

    cell->qvwSetSeparatorColor(UIColor::redColor());
    EXPECT_TRUE(UIColorIsEqual(line->backgroundColor(), UIColor::redColor()));
}

TEST(QVWMineTableViewCell, TitleOffsetsFollowTheLanguageAndTheIcon)
{
    // With an icon, the title starts after the icon's x, its side and a gap: 15 + 24 + 10 = 49 for
    // zh-Hans, 20 + 22 + 25 = 67 for en. Without one it starts at 25 in both languages.
    struct Case {
        const char* language;
        bool icon;
        CGFloat iconX;
        CGFloat iconSide;
        CGFloat titleX;
    } cases[] = {
        { "zh-Hans", true, 15, 24, 15 + 24 + 10 },
        { "zh-Hans", false, 15, 24, 25 },
        { "en", true, 20, 22, 20 + 22 + 25 },
        { "en", false, 20, 22, 25 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.icon ? " with icon" : " without icon"));
        std::string language = c.language;
        // The language is set before the cell is built, so construction and layout both see it.
        QVBluetoothUIUIConfig::defaultConfig().setLanguageCode(language);
        auto cell = std::make_shared<QVWMineTableViewCell>(UITableViewCellStyle::Default, "mine");
        cell->setFrame(CGRectMake(0, 0, 375, 56));
        cell->titleLabel()->setText("Units");
        cell->detailLabel()->setText("Metric");
        if (c.icon)
            cell->iconImageView()->setImage(squareImage());
        cell->layoutIfNeeded();
        // The icon's frame comes from the language, not from the 10-point image, and is the same
        // without an image. It is centred vertically: (56 - 24) / 2 = 16, or (56 - 22) / 2 = 17.
        EXPECT_EQ(cell->iconImageView()->frame(), CGRectMake(c.iconX, (56 - c.iconSide) / 2, c.iconSide, c.iconSide));
        EXPECT_EQ(cell->titleLabel()->frame().origin.x, c.titleX);
        EXPECT_NEAR(cell->titleLabel()->center().y, 28, 1e-9);
        CGRect arrow = cell->rightArrowImageView()->frame();
        EXPECT_EQ(arrow.origin.x + arrow.size.width, 375 - 25);
        EXPECT_NEAR(cell->detailLabel()->frame().origin.x + cell->detailLabel()->frame().size.width, arrow.origin.x - 10, 1e-9);
        EXPECT_TRUE(cell->rightArrowImageView()->image());
    }
    // The configuration is shared by the whole process, so the override is removed to keep "en"
    // from reaching later tests.
    QVBluetoothUIUIConfig::defaultConfig().setLanguageCode(std::nullopt);
}

TEST(QVWMineTableViewCell, HidingTheArrowAndReuse)
{
    auto cell = laidOutCell<QVWMineTableViewCell>(375, 56);
    cell->titleLabel()->setText("Goal");
    cell->detailLabel()->setText("10000");
    cell->iconImageView()->setImage(squareImage());
    cell->setRightArrowImageViewHidden(true);
    cell->layoutIfNeeded();
    CGRect detail = cell->detailLabel()->frame();
    // With the arrow hidden, the detail text takes over its right edge at 375 - 25 = 350. With the
    // arrow shown, the text ends 10 points before it, hence below 340.
    EXPECT_NEAR(detail.origin.x + detail.size.width, 375 - 25, 1e-9);
    cell->setRightArrowImageViewHidden(false);
    cell->layoutIfNeeded();
    detail = cell->detailLabel()->frame();
    EXPECT_LT(detail.origin.x + detail.size.width, 375 - 25 - 10);

    cell->prepareForReuse();
    EXPECT_EQ(cell->titleLabel()->text(), "");
    EXPECT_EQ(cell->detailLabel()->text(), "");
    EXPECT_FALSE(cell->iconImageView()->image());
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->titleLabel()->frame().origin.x, 25);
}

TEST(QVWPopupView, CoversTheScreenAndFades)
{
    VirtualClock clock;
    UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 812));
    // The requested frame is ignored in favour of the main screen's bounds, which is why those are
    // set first.
    auto popup = QVWPopupView::initWithFrame(CGRectMake(10, 10, 50, 50));
    EXPECT_EQ(popup->frame(), CGRectMake(0, 0, 375, 812));
    EXPECT_EQ(popup->backgroundView()->frame(), popup->bounds());
    EXPECT_EQ(popup->subviews(), (std::vector<std::shared_ptr<UIView>> { popup->backgroundView(), popup->contentView() }));
    EXPECT_EQ(popup->alpha(), 0);

    // No key window: nothing to show in.
    popup->showInKeyWindow();
    EXPECT_FALSE(popup->superview());

    auto window = UIWindow::make();
    window->makeKeyAndVisible();
    popup->showInKeyWindow();
    EXPECT_EQ(popup->superview(), window.get());
    clock.advance(0.1);
    // The presentation layer is read because the view's own alpha takes its final value as soon as
    // an animation starts. The fade is under way at 0.1 s and complete by 0.25 s.
    double halfway = popup->layer()->presentationLayer()->opacity();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1);
    clock.advance(0.15);
    EXPECT_EQ(popup->layer()->presentationLayer()->opacity(), 1);

    popup->setFrame(CGRectMake(0, 0, 300, 400));
    EXPECT_EQ(popup->contentView()->frame(), CGRectMake(0, 0, 300, 400));

    popup->hiddenWithAnimation(true);
    clock.advance(0.1);
    // The popup stays in the window while it fades out and is detached once the fade has ended.
    EXPECT_EQ(popup->superview(), window.get());
    clock.advance(0.15);
    EXPECT_FALSE(popup->superview());

    // Without animation both calls take full effect at once, so the clock is not advanced here.
    popup->showInView(*window, false);
    EXPECT_EQ(popup->alpha(), 1);
    popup->hiddenWithAnimation(false);
    EXPECT_FALSE(popup->superview());
    EXPECT_EQ(popup->alpha(), 0);
}
