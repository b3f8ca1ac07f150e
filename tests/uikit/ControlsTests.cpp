/*
 * Drives labels, buttons, image views, activity indicators and the shared application object
 * through their setters and reads the results back through their getters, without drawing anything
 * to pixels. Most tests build their own controls and end with them. The appearance rule and the
 * application's URL table are set on objects reached through static calls, not on a fixture.
 * Animation time comes from a VirtualClock, so frames change when a test advances it and not while
 * it runs.
 */
#include "GeometryPrinters.h"
#include "support/VirtualClock.h"
#include "foundation/NSNotificationCenter.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"
#include "runtime/ClassRegistry.h"
#include "uikit/UIActivityIndicatorView.h"
#include "uikit/UIAppearance.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Makes a blank image at scale 1, so its size in points is also its size in pixels. Each call
// gives a separate object, which lets the animation test tell equal-looking frames apart by
// pointer. The image has to be fetched before the context is ended.
std::shared_ptr<UIImage> imageOfSize(CGSize size)
{
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// A container class that appearance proxies can name.
class ProgressPanel : public UIView {
};

} // namespace

TEST(Controls, LabelsMeasureTheirTextAndWrapOnlyWhenAllowed)
{
    auto label = UILabel::make();
    EXPECT_EQ(label->intrinsicContentSize(), CGSizeZero);
    label->setFont(UIFont::systemFontOfSize(16));
    label->setText("A line of text that will need to wrap somewhere");
    CGSize oneLine = label->intrinsicContentSize();
    EXPECT_GT(oneLine.width, 200);
    EXPECT_LT(oneLine.height, 30);
    // The label still has its default single line, so its height does not depend on a width and
    // the call answers with the no-metric value.
    EXPECT_EQ(label->intrinsicHeightForWidth(100), UIViewNoIntrinsicMetric);

    label->setNumberOfLines(0);
    // The height of 0 is no limit: the wrapped result is more than two lines tall all the same.
    CGSize wrapped = label->sizeThatFits({ 100, 0 });
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, 2 * oneLine.height);
    EXPECT_EQ(label->intrinsicHeightForWidth(100), wrapped.height);
    label->setNumberOfLines(2);
    // The text needs more than two lines at this width, so the cap decides the height. One point
    // of slack allows for rounding.
    EXPECT_NEAR(label->sizeThatFits({ 100, 0 }).height, std::ceil(2 * label->font()->lineHeight()), 1);
}

TEST(Controls, ALabelShrinksItsFontToFitWhenAsked)
{
    auto label = UILabel::make(CGRectMake(0, 0, 60, 30));
    label->setFont(UIFont::systemFontOfSize(18));
    label->setText("Much too long for sixty points");
    EXPECT_EQ(label->fontForDrawing()->pointSize(), 18);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    // The text is far too wide for 60 points even at half size, so shrinking stops at the minimum:
    // 18 x 0.5 = 9.
    EXPECT_EQ(label->fontForDrawing()->pointSize(), 9);
    label->setText("Hi");
    // Shrinking does not alter the font that was set; text that fits goes back to 18.
    EXPECT_EQ(label->fontForDrawing()->pointSize(), 18);
}

TEST(Controls, AButtonShowsTheValuesOfItsCurrentState)
{
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle("Normal", UIControlStateNormal);
    button->setTitle("Selected", UIControlStateSelected);
    button->setTitleColor(UIColor::redColor(), UIControlStateHighlighted);
    EXPECT_EQ(button->titleColorForState(UIControlStateNormal), UIColor::whiteColor());
    // No title was set for the disabled state, so the lookup falls back to the normal one.
    EXPECT_EQ(button->titleForState(UIControlStateDisabled), "Normal");

    button->setHighlighted(true);
    // Each value falls back by itself: the highlighted state has its own colour but no title, so
    // the title stays the normal one.
    EXPECT_EQ(button->titleLabel()->text(), "Normal");
    EXPECT_EQ(button->titleLabel()->textColor(), UIColor::redColor());
    // The button is now highlighted and selected at once. Nothing was set for that pair, and the
    // title comes from the selected state.
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "Selected");
    EXPECT_EQ(button->titleLabel()->text(), "Selected");
    button->setHighlighted(false);
    button->setSelected(false);
    EXPECT_EQ(button->titleLabel()->textColor(), UIColor::whiteColor());

    auto image = imageOfSize({ 20, 20 });
    button->setImage(image, UIControlStateNormal);
    button->setContentEdgeInsets({ 0, 10, 0, 10 });
    CGSize size = button->intrinsicContentSize();
    // Image width, title width and the left and right insets of 10 each, which make the last 20.
    EXPECT_EQ(size.width, 20 + button->titleLabel()->sizeThatFits(CGSizeZero).width + 20);
    button->setFrame({ CGPointZero, size });
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame().origin.x, 10);
    // The title follows the image directly: inset 10 plus image width 20.
    EXPECT_EQ(button->titleLabel()->frame().origin.x, 30);
    button->setEnabled(false);
    // There is no image for the disabled state, so the normal one is shown at half strength.
    EXPECT_EQ(button->imageView()->alpha(), 0.5);
}

TEST(Controls, ImageViewsStepThroughTheirFramesOnTheClock)
{
    VirtualClock clock;
    auto first = imageOfSize({ 10, 10 }), second = imageOfSize({ 10, 10 }), third = imageOfSize({ 10, 10 });
    auto view = UIImageView::make();
    view->setAnimationImages({ first, second, third });
    // Three frames in 0.3 seconds stay up for 0.1 seconds each; two rounds end at 0.6 seconds.
    view->setAnimationDuration(0.3);
    view->setAnimationRepeatCount(2);
    EXPECT_EQ(view->intrinsicContentSize(), CGSizeMake(10, 10));
    view->startAnimating();
    EXPECT_EQ(view->displayedImage(), first);
    clock.advance(0.1);
    EXPECT_EQ(view->displayedImage(), second);
    EXPECT_EQ(view->layer()->contents(), second->CGImage());
    // The clock now stands at 0.3 seconds, where the second round begins with the first frame
    // again.
    clock.advance(0.2);
    EXPECT_EQ(view->displayedImage(), first);
    EXPECT_TRUE(view->isAnimating());
    clock.advance(0.3);
    EXPECT_FALSE(view->isAnimating());

    // Frame animations take precedence over an animated image.
    auto animated = UIImage::animatedImageWithImages({ second, third }, 1);
    view->setImage(animated);
    // The frames set earlier are still there, so the animated image does not start by itself even
    // though their run is over.
    EXPECT_FALSE(view->isAnimating());
    view->setAnimationImages({});
    // Goes through null so that the animated image is assigned afresh now that the frames are
    // gone.
    view->setImage(nullptr);
    view->setImage(animated);
    EXPECT_TRUE(view->isAnimating());
    // Two images share one second, so the second of them comes up at 0.5 seconds.
    clock.advance(0.5);
    EXPECT_EQ(view->displayedImage(), third);
    view->setContentMode(UIViewContentMode::ScaleAspectFit);
    EXPECT_EQ(view->layer()->contentsGravity(), kCAGravityResizeAspect);
}

TEST(Controls, ActivityIndicatorsTakeAnAppearanceColourInsideTheirContainer)
{
    auto window = UIWindow::make();
    window->makeKeyAndVisible();
    // The appearance below names its container by string, so the class is registered under that
    // string first.
    ClassRegistry::registerClass<ProgressPanel>("ProgressPanel");
    UIAppearance::appearance("UIActivityIndicatorView", "ProgressPanel").setValue("color", UIColor::redColor());
    auto panel = std::make_shared<ProgressPanel>();
    auto inside = UIActivityIndicatorView::initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle::Large);
    auto outside = UIActivityIndicatorView::initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle::Large);
    panel->addSubview(inside);
    window->addSubview(panel);
    window->addSubview(outside);
    // The rule reaches only the indicator that has a ProgressPanel above it; the other keeps the
    // default grey.
    EXPECT_EQ(inside->color(), UIColor::redColor());
    EXPECT_EQ(outside->color(), UIColor::grayColor());
    // A colour set directly on the view wins over the one from its appearance.
    inside->setColor(UIColor::blueColor());
    EXPECT_EQ(inside->color(), UIColor::blueColor());

    EXPECT_EQ(inside->intrinsicContentSize(), CGSizeMake(37, 37));
    // An indicator that is not animating hides itself, without any call to setHidden.
    EXPECT_TRUE(inside->isHidden());
    inside->startAnimating();
    EXPECT_FALSE(inside->isHidden());
    inside->stopAnimating();
    EXPECT_TRUE(inside->isHidden());
}

TEST(Controls, TheApplicationOpensOnlyWhatItsTableAllowsAndRecordsIt)
{
    auto& application = UIApplication::sharedApplication();
    application.setCanOpenURL("https", true);
    // An entry for a full URL overrides the entry for its scheme, so this address is refused while
    // other https ones open.
    application.setCanOpenURL("https://blocked.example/", false);
    EXPECT_TRUE(application.openURL("https://example.com/a"));
    EXPECT_FALSE(application.openURL("https://blocked.example/"));
    EXPECT_FALSE(application.openURL(UIApplicationOpenSettingsURLString));
    EXPECT_FALSE(application.openURL("no scheme"));
    // The three refused URLs leave no trace in the record.
    EXPECT_EQ(application.openedURLs(), (std::vector<std::string> { "https://example.com/a" }));

    std::vector<std::string> posted;
    // Listens to the application object alone. The block writes to a local vector by reference, so
    // the observer has to be removed before the test returns.
    auto token = NSNotificationCenter::defaultCenter().addObserverForName("", &application, nullptr,
        [&](const NSNotification& notification) { posted.push_back(notification.name); });
    application.enterBackground();
    // The second call finds the application already in the background and posts nothing, which is
    // why each name is expected once.
    application.enterBackground();
    application.enterForeground();
    NSNotificationCenter::defaultCenter().removeObserver(token.get());
    EXPECT_EQ(posted, (std::vector<std::string> { UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification,
                          UIApplicationWillEnterForegroundNotification, UIApplicationDidBecomeActiveNotification }));
}
