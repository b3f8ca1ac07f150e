/*
 * Builds navigation bar items from rows of icon and text buttons and checks their layout, colours,
 * badges and taps. A row places its buttons side by side with gaps of 20 and passes a tap on to
 * the target of the tapped item. The fixture puts a controller inside a navigation controller and
 * a window, because real taps and bar layout need a live view tree. Tests that check only sizes or
 * pictures do without it. Expected text widths are measured with the same 14 point font that the
 * buttons use.
 */
#include "QVBluetoothUIKit/BaseView/QVWCustomBarButtonView.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"
#include "graphics/NSAttributedString.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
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
#include "graphics/UIGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Remembers what each tap sent it.
class TapRecorder : public NSObject {
public:
    void tapped(NSObject* sender) { senders.push_back(sender); }
    // Raw pointers, compared by address with objects that the tests still hold; the recorder does
    // not keep the senders alive.
    std::vector<NSObject*> senders;
};

// Draws a black picture at scale 2, so the default 20 x 20 points are 40 x 40 pixels. Each call
// returns a new image, which lets tests compare pictures by identity.
std::shared_ptr<UIImage> icon(CGSize size = CGSizeMake(20, 20))
{
    UIGraphicsBeginImageContextWithOptions(size, false, 2);
    CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), UIColor::blackColor()->CGColor());
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, size.width, size.height));
    // The image has to be taken before the context is ended, since ending it removes the current
    // context.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

CGFloat textWidth(const std::string& text)
{
    NSAttributes attributes;
    attributes.font = UIFont::systemFontOfSize(14);
    return NSAttributedString::make(text, attributes)->boundingRectWithSize(CGSizeZero, NSStringDrawingUsesLineFragmentOrigin).size.width;
}

// Declares the clock ahead of the controllers and the window, so it is built before them and
// destroyed after them. The recorder belongs to the fixture because an item does not keep its
// target alive.
class BarItemTest : public testing::Test {
protected:
    void SetUp() override
    {
        root = QVWBaseViewController::make();
        navigation = UINavigationController::initWithRootViewController(root);
        window = UIWindow::make();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        clock.advance(0);
    }

    // Shows the item on the right of the bar and lays the bar out.
    void show(const std::shared_ptr<UIBarButtonItem>& item)
    {
        root->navigationItem()->setRightBarButtonItem(item);
        // Layout is forced here so that frames can be read, and buttons tapped, straight after the
        // call.
        navigation->viewIfLoaded()->layoutIfNeeded();
        window->layoutIfNeeded();
    }

    VirtualClock clock;
    std::shared_ptr<QVWBaseViewController> root;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<TapRecorder> recorder = std::make_shared<TapRecorder>();
};

} // namespace

TEST_F(BarItemTest, IconsStandInARowAndATapSendsTheBarItem)
{
    std::vector<std::shared_ptr<QVWCustomBarButtonViewItem>> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(QVWCustomBarButtonViewItem::initWithImage(icon(), TargetAction::make(recorder, &TapRecorder::tapped)));
    auto barItem = qvw_multiButtonBarButtonItemWithItems(items);
    ASSERT_TRUE(barItem);
    auto row = std::dynamic_pointer_cast<QVWCustomBarButtonView>(barItem->customView());
    ASSERT_TRUE(row);
    // Three icons of 20 and two gaps of 20 make 100, which puts the buttons at 0, 40 and 80.
    EXPECT_EQ(row->frame().size, CGSizeMake(100, 40));
    // This link is what lets the row send the bar item, and not the inner button, when it is
    // tapped.
    EXPECT_EQ(row->parentBarButtonItem(), barItem);
    show(barItem);
    std::vector<CGFloat> xs;
    for (const auto& item : items) {
        xs.push_back(item->button()->frame().origin.x);
        EXPECT_EQ(item->button()->frame().size, CGSizeMake(20, 40));
        // Icons are turned into templates when the item is made, so the tint colour decides how
        // they look.
        EXPECT_EQ(item->image()->renderingMode(), UIImageRenderingMode::AlwaysTemplate);
        EXPECT_EQ(item->itemType(), 0u);
    }
    EXPECT_EQ(xs, (std::vector<CGFloat> { 0, 40, 80 }));

    ASSERT_TRUE(TouchInjector::tapView(*items[1]->button()));
    ASSERT_EQ(recorder->senders.size(), 1u);
    EXPECT_EQ(recorder->senders[0], barItem.get());

    // A row outside a bar item sends the button.
    auto loose = QVWCustomBarButtonView::initWithItems({ QVWCustomBarButtonViewItem::initWithImage(icon(), TargetAction::make(recorder, &TapRecorder::tapped)) });
    // Calls the handler directly because this row is in no window. With no bar item to name as
    // sender, it passes the button itself.
    loose->tappedButton(loose->items()[0]->button().get());
    ASSERT_EQ(recorder->senders.size(), 2u);
    EXPECT_EQ(recorder->senders[1], loose->items()[0]->button().get());

    // An empty list gives null from both factories, so callers must check before using the row or
    // the bar item.
    EXPECT_FALSE(QVWCustomBarButtonView::initWithItems({}));
    EXPECT_FALSE(qvw_multiButtonBarButtonItemWithItems({}));
}

TEST_F(BarItemTest, TapsWithoutALiveTargetOrAnActionDoNothing)
{
    auto gone = std::make_shared<TapRecorder>();
    auto deadItem = QVWCustomBarButtonViewItem::initWithImage(icon(), TargetAction::make(gone, &TapRecorder::tapped));
    // Drops the only strong reference. The item holds its target weakly, so target() is null from
    // here on.
    gone.reset();
    auto noAction = QVWCustomBarButtonViewItem::initWithTitle("Plain", std::nullopt, 0);
    auto barItem = qvw_multiButtonBarButtonItemWithItems({ deadItem, noAction });
    show(barItem);
    EXPECT_FALSE(deadItem->target());
    // The tap still reaches the button and counts as delivered; it just has no action to run.
    EXPECT_TRUE(TouchInjector::tapView(*deadItem->button()));
    EXPECT_TRUE(TouchInjector::tapView(*noAction->button()));
    EXPECT_TRUE(recorder->senders.empty());
}

TEST_F(BarItemTest, TextItemsTakeTheirWidthAndColoursFromTheStyle)
{
    // Styles 0, 1 and 2 are blue, white and black text. In styles 1 and 2 the disabled colour is
    // the normal one at half alpha, while style 0 switches to grey. Style 5 has no colours, so the
    // button gets no title and the item has zero size.
    struct Case {
        unsigned style;
        std::optional<std::string> title;
        std::optional<CGColorRGBA> normal;
        std::optional<CGColorRGBA> disabled;
    } cases[] = {
        { 0, "Save", CGColorRGBA { 30 / 255.0, 171 / 255.0, 225 / 255.0, 1 }, CGColorRGBA { 182 / 255.0, 182 / 255.0, 182 / 255.0, 1 } },
        { 1, "完成", CGColorRGBA { 1, 1, 1, 1 }, CGColorRGBA { 1, 1, 1, 0.5 } },
        { 2, "Edit", CGColorRGBA { 0, 0, 0, 1 }, CGColorRGBA { 0, 0, 0, 0.5 } },
        { 0, std::nullopt, CGColorRGBA { 30 / 255.0, 171 / 255.0, 225 / 255.0, 1 }, CGColorRGBA { 182 / 255.0, 182 / 255.0, 182 / 255.0, 1 } },
        { 5, "Hidden", std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        auto item = QVWCustomBarButtonViewItem::initWithTitle(c.title, TargetAction::make(recorder, &TapRecorder::tapped), c.style);
        EXPECT_EQ(item->itemType(), 1u);
        auto normal = item->button()->attributedTitleForState(UIControlStateNormal);
        if (!c.normal) {
            EXPECT_FALSE(normal);
            EXPECT_EQ(item->size(), CGSizeZero);
            continue;
        }
        ASSERT_TRUE(normal);
        EXPECT_EQ(normal->string(), c.title.value_or(""));
        EXPECT_NEAR(item->size().width, textWidth(c.title.value_or("")), 0.01);
        auto colour = [](const std::shared_ptr<NSAttributedString>& text) { return text->attributesAtIndex(0).foregroundColor->rgba(); };
        // A missing title becomes an empty string, which has no character at index 0 to read a
        // colour from.
        if (c.title) {
            EXPECT_EQ(colour(normal), *c.normal);
            EXPECT_EQ(colour(item->button()->attributedTitleForState(UIControlStateHighlighted)), *c.normal);
            EXPECT_EQ(colour(item->button()->attributedTitleForState(UIControlStateDisabled)), *c.disabled);
            EXPECT_EQ(normal->attributesAtIndex(0).font->pointSize(), 14);
        }
    }

    // The bar style picks the text style.
    auto light = qvw_textBarButtonItemWithBarStyle(QVWNavigationBarStyleLight, "Done", TargetAction::make(recorder, &TapRecorder::tapped));
    auto row = std::dynamic_pointer_cast<QVWCustomBarButtonView>(light->customView());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->items()[0]->style(), 1u);
    // A single item has no gap beside it, so the row is exactly as wide as its text.
    EXPECT_NEAR(row->frame().size.width, textWidth("Done"), 0.01);
}

TEST(QVWCustomBarButtonViewItem, BadgesFitTheirText)
{
    struct Case {
        std::optional<std::string> badge;
        bool hidden;
        std::optional<CGRect> frame; // nullopt: as wide as the fitted text, at least 14
        CGFloat radius;
    } cases[] = {
        { "7", false, CGRectMake(14, 7, 16, 16), 8 },
        { "新", false, CGRectMake(14, 7, 16, 16), 8 },
        { "99+", false, std::nullopt, 8 },
        { "", true, CGRectMake(14, 10, 6, 6), 3 },
        { std::nullopt, true, CGRectMake(14, 10, 6, 6), 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.badge.value_or("(none)"));
        auto item = QVWCustomBarButtonViewItem::initWithImage(icon(), c.badge, std::nullopt);
        auto badge = item->badgeLabel();
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->superview(), item->button().get());
        EXPECT_EQ(badge->isHidden(), c.hidden);
        EXPECT_EQ(badge->layer()->cornerRadius(), c.radius);
        if (c.frame) {
            EXPECT_EQ(badge->frame(), *c.frame);
        } else {
            CGSize fitted = badge->sizeThatFits(CGSizeZero);
            EXPECT_EQ(badge->frame(), CGRectMake(14, 7, std::max<CGFloat>(14, fitted.width), 16));
            EXPECT_GT(badge->frame().size.width, 16);
        }
        if (!c.hidden) {
            EXPECT_EQ(badge->text(), c.badge);
        }
        // The badge runs from x 14 to 30, past the button's width of 20, yet the item size does
        // not grow. In a row it hangs into the gap of 20 before the next button.
        EXPECT_EQ(item->size(), CGSizeMake(20, 40));
    }
}

TEST(QVWCustomBarButtonView, ReplacingAPictureNeedsAnIconItemAtAValidIndex)
{
    auto textItem = QVWCustomBarButtonViewItem::initWithTitle("Text", std::nullopt, 0);
    auto iconItem = QVWCustomBarButtonViewItem::initWithImage(icon(), std::nullopt);
    auto row = QVWCustomBarButtonView::initWithItems({ iconItem, textItem });
    auto original = iconItem->button()->imageForState(UIControlStateNormal);
    auto replacement = icon(CGSizeMake(18, 18));

    // These four calls must be ignored: an index past the end, a negative index, a null picture
    // and an index that belongs to a text item.
    row->updateButtonImageWithImage(replacement, 2);
    row->updateButtonImageWithImage(replacement, -1);
    row->updateButtonImageWithImage(nullptr, 0);
    row->updateButtonImageWithImage(replacement, 1);
    EXPECT_EQ(iconItem->button()->imageForState(UIControlStateNormal), original);
    EXPECT_FALSE(textItem->button()->imageForState(UIControlStateNormal));

    row->updateButtonImageWithImage(replacement, 0);
    EXPECT_EQ(iconItem->button()->imageForState(UIControlStateNormal), replacement);
    // The replacement is used as it is, unlike the first icon, which was made a template.
    EXPECT_EQ(replacement->renderingMode(), UIImageRenderingMode::Automatic);
    // The offered size has no influence. The icon still counts as 20 wide although its new picture
    // is 18: 20 + 20 for the gap + the text width.
    EXPECT_EQ(row->sizeThatFits(CGSizeMake(1000, 1000)), CGSizeMake(20 + 20 + textWidth("Text"), 40));
}

TEST_F(BarItemTest, AnIconFromTheServerWithATextBesideIt)
{
    MakerServer server;
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;

    auto item = QVWCustomBarButtonViewItem::initWithImage(nullptr, server.httpUrl() + "/icons/ff3b30.png", "Share",
        TargetAction::make(recorder, &TapRecorder::tapped));
    auto plain = QVWCustomBarButtonViewItem::initWithImage(icon(), std::nullopt, std::nullopt, std::nullopt);
    // The size is known before the download ends, because 20 is reserved for the picture: the text
    // width + 20. The bar therefore need not change when the image arrives.
    EXPECT_EQ(item->size(), CGSizeMake(textWidth("Share") + 20, 40));
    EXPECT_EQ(plain->size(), CGSizeMake(20, 40));
    EXPECT_FALSE(plain->titLabel());
    EXPECT_EQ(plain->titleImageView()->image()->renderingMode(), UIImageRenderingMode::AlwaysTemplate);

    // The picture arrives through the run loop, so the test has to keep it running until the image
    // view is filled.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return item->titleImageView()->image() != nullptr; }, 10));
    EXPECT_EQ(item->titleImageView()->image()->CGImage()->width(), 40u);

    show(QVWCustomBarButtonView::barButtonItemWithItems({ plain, item }));
    // The picture is 40 pixels wide but shown at 20 points, and y 10 centres it in the height of
    // 40. The label starts at 20, right where the picture ends.
    EXPECT_EQ(item->titleImageView()->frame(), CGRectMake(0, 10, 20, 20));
    ASSERT_TRUE(item->titLabel());
    EXPECT_EQ(item->titLabel()->text(), "Share");
    EXPECT_EQ(item->titLabel()->frame().origin.x, 20);
    EXPECT_NEAR(item->titLabel()->center().y, 20, 0.5);
    // The first item takes 20 and the gap another 20, so this one starts at 40.
    EXPECT_EQ(item->button()->frame().origin.x, 40);
    server.stop();
}
