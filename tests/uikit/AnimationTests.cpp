/*
 * Checks that an animated change reaches the model at once while what is shown moves there with
 * time. The tests change views or add animations to layers, advance the main run loop's virtual
 * clock, and compare the presentation layer with values worked out by hand. Completions and
 * delegate calls are recorded in locals or in a recorder, to show when they run and whether they
 * report a finished end. Two tests at the end need no clock: they write and read layer properties
 * by key path.
 */
#include "GeometryPrinters.h"
#include "support/VirtualClock.h"
#include "uikit/CABasicAnimation.h"
#include "uikit/CAKeyframeAnimation.h"
#include "uikit/CAGradientLayer.h"
#include "uikit/CALayer.h"
#include "uikit/CAShapeLayer.h"
#include "graphics/UIColor.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// The virtual clock counts seconds since 1970, so instants carry about 1e-7 s of rounding;
// presented values are compared with that in mind.
namespace {

class AnimationTest : public testing::Test {
protected:
    // Made before each test body and destroyed after it, so the main run loop is back on real time
    // when the next test starts. Time stands still between calls to advance, which makes the
    // presented values repeatable.
    VirtualClock clock;
};

class SplitView : public UIView {
public:
    using UIView::UIView;
    // Gives the first subview the left half of the bounds, so a change of the parent's width
    // reaches the child through layout alone. The check is needed because front() on an empty
    // vector is undefined.
    void layoutSubviews() override
    {
        if (!subviews().empty())
            subviews().front()->setFrame(CGRectMake(0, 0, bounds().size.width / 2, bounds().size.height));
    }
};

class StopRecorder : public CAAnimationDelegate {
public:
    void animationDidStart(CAAnimation&) override { ++starts; }
    void animationDidStop(CAAnimation& animation, bool finished) override
    {
        stops.push_back(finished);
        // The cast throws when the key is missing or holds something other than an int, so an
        // animation given this recorder must carry an int under that key.
        carried = std::any_cast<int>(animation.valueForKey("AnimationCompletionKey"));
    }
    int starts { 0 };
    // One entry per stop, in order: true for an animation that ran to its end, false for one that
    // was cut short.
    std::vector<bool> stops;
    int carried { 0 };
};

// Reads what is on screen at the clock's present instant, whereas view.alpha() already gives the
// value the animation is heading for. The presentation layer is fetched anew on each call, so call
// this after advancing.
double presentedOpacity(const UIView& view) { return view.layer()->presentationLayer()->opacity(); }

} // namespace

TEST_F(AnimationTest, TheCompletionRunsWhenTheClockPassesTheEndWithTheFinalValues)
{
    auto view = UIView::make(CGRectMake(0, 0, 100, 100));
    // Empty until the completion runs, which tells "not called yet" from "called with false".
    std::optional<bool> finished;
    UIView::animateWithDuration(0.4, 0.1, UIViewAnimationOptionCurveLinear, [&] {
        view->setAlpha(0);
        view->setCenter({ 250, 50 });
    }, [&](bool done) { finished = done; });

    // The model holds the final values as soon as the block returns, while the presented opacity
    // stays at 1 through the 0.1 s delay.
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->center(), CGPointMake(250, 50));
    EXPECT_DOUBLE_EQ(presentedOpacity(*view), 1);
    // The delay of 0.1 s and then 0.2 s of the 0.4 s animation: halfway. Opacity is 0.5, and x is
    // 150, midway between the starting centre of 50 and 250.
    clock.advance(0.1 + 0.2);
    EXPECT_NEAR(presentedOpacity(*view), 0.5, 1e-4);
    EXPECT_NEAR(view->layer()->presentationLayer()->position().x, 150, 1e-4);
    EXPECT_FALSE(finished);
    clock.advance(0.2);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(*finished);
    EXPECT_FALSE(view->layer()->hasAnimations());
    EXPECT_DOUBLE_EQ(presentedOpacity(*view), 0);
}

TEST_F(AnimationTest, CurvesShapeTheMiddleOfTheAnimation)
{
    struct Case {
        UIViewAnimationOptions curve;
        double low, high;
    };
    // Bounds on the progress after a quarter of the time. Linear must sit at 0.25, the curves that
    // start slowly must lag behind it, and ease-out must be ahead of it.
    const Case cases[] = {
        { UIViewAnimationOptionCurveLinear, 0.249, 0.251 },
        { UIViewAnimationOptionCurveEaseIn, 0.05, 0.2 },
        { UIViewAnimationOptionCurveEaseOut, 0.3, 0.5 },
        { UIViewAnimationOptionCurveEaseInOut, 0.1, 0.2 },
    };
    for (const auto& c : cases) {
        auto view = UIView::make();
        UIView::animateWithDuration(1, 0, c.curve, [&] { view->setAlpha(0); }, nullptr);
        clock.advance(0.25);
        // Alpha runs from 1 down to 0, so the share already done is one minus what is shown.
        double progress = 1 - presentedOpacity(*view);
        EXPECT_GT(progress, c.low) << c.curve;
        EXPECT_LT(progress, c.high) << c.curve;
        // Runs past the end, at 1.25 s of a 1 s animation, so nothing is left in flight when the
        // next curve is tried.
        clock.advance(1);
    }
}

TEST_F(AnimationTest, BeginningFromTheCurrentStateStartsWhereTheLastOneIs)
{
    auto view = UIView::make();
    UIView::animateWithDuration(1, 0, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(0); }, nullptr);
    clock.advance(0.5);
    std::optional<bool> first;
    // Starts from the 0.5 on screen and not from the model's 0. Half of its second later it has
    // covered half the way from 0.5 to 1, which gives 0.75.
    UIView::animateWithDuration(1, 0, UIViewAnimationOptionCurveLinear | UIViewAnimationOptionBeginFromCurrentState,
        [&] { view->setAlpha(1); }, nullptr);
    EXPECT_NEAR(presentedOpacity(*view), 0.5, 1e-4);
    clock.advance(0.5);
    EXPECT_NEAR(presentedOpacity(*view), 0.75, 1e-4);

    // Without the option, a second animation of the same property displaces the first, whose
    // completion then hears false.
    UIView::animateWithDuration(1, 0, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(0); }, [&](bool done) { first = done; });
    UIView::animateWithDuration(1, 0, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(1); }, nullptr);
    // Turns the run loop without moving time, which lets the pending completion run.
    clock.advance(0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(*first);
}

TEST_F(AnimationTest, FramesChangedByLayoutInsideTheBlockAnimateToo)
{
    auto parent = std::make_shared<SplitView>(CGRectMake(0, 0, 100, 100));
    auto child = UIView::make();
    parent->addSubview(child);
    // Settles the child at a width of 50 before the animation, so there is a laid-out starting
    // value to animate from.
    parent->layoutIfNeeded();
    UIView::animateWithDuration(1, 0, UIViewAnimationOptionCurveLinear, [&] {
        parent->setFrame(CGRectMake(0, 0, 300, 100));
        // Layout has to run inside the block. Left to a later pass, the child's new frame would be
        // set outside the animation and would jump.
        parent->layoutIfNeeded();
    }, nullptr);
    EXPECT_EQ(child->frame(), CGRectMake(0, 0, 150, 100));
    // The child grows from 50 to 150, half of the parent's 100 and 300, so midway it shows 100.
    clock.advance(0.5);
    EXPECT_NEAR(child->layer()->presentationLayer()->bounds().size.width, 100, 1e-4);
    clock.advance(0.5);
    EXPECT_FALSE(child->layer()->hasAnimations());
}

TEST_F(AnimationTest, WithoutAnimationChangesApplyAtOnceAndTheCompletionStillRuns)
{
    auto view = UIView::make();
    bool done = false;
    // No animation is added, yet the completion is not called from within the call: it waits for
    // the next turn of the run loop, which advance(0) gives.
    UIView::performWithoutAnimation([&] { UIView::animateWithDuration(1, [&] { view->setAlpha(0.2); }, [&](bool) { done = true; }); });
    EXPECT_FALSE(view->layer()->hasAnimations());
    EXPECT_FALSE(done);
    clock.advance(0);
    EXPECT_TRUE(done);

    UIView::setAnimationsEnabled(false);
    UIView::animateWithDuration(1, [&] { view->setAlpha(0.7); });
    // The switch is shared by all views, so it must be turned on again or later animations would
    // not run either.
    UIView::setAnimationsEnabled(true);
    EXPECT_FALSE(view->layer()->hasAnimations());
    EXPECT_DOUBLE_EQ(presentedOpacity(*view), 0.7);
}

TEST_F(AnimationTest, ASpringOvershootsAndSettlesOnTime)
{
    auto view = UIView::make(CGRectMake(0, 0, 10, 10));
    bool done = false;
    UIView::animateWithDuration(1, 0, 0.3, 0, 0, [&] { view->setCenter({ 100, 5 }); }, [&](bool) { done = true; });
    double highest = 0;
    // Samples the position sixty times over the second to catch the peak. With a damping of 0.3
    // the centre must swing beyond its target of 100 before it comes to rest there.
    for (int i = 0; i < 60; ++i) {
        clock.advance(1.0 / 60);
        highest = std::max(highest, view->layer()->presentationLayer()->position().x);
    }
    EXPECT_GT(highest, 101);
    // A little extra time, because sixty added steps of 1/60 s can fall just short of a full
    // second.
    clock.advance(0.05);
    EXPECT_TRUE(done);
    EXPECT_EQ(view->center(), CGPointMake(100, 5));
}

TEST_F(AnimationTest, KeyframeAnimationsCarryValuesAndTellTheirDelegate)
{
    auto layer = CALayer::layer();
    auto bounce = CAKeyframeAnimation::animationWithKeyPath("transform");
    bounce->setValues({ CATransform3DMakeScale(0.1, 0.1, 1), CATransform3DMakeScale(1.2, 1.2, 1), CATransform3DMakeScale(0.9, 0.9, 0.9),
        CATransform3DIdentity });
    bounce->setDuration(0.5);
    bounce->setFillMode(kCAFillModeForwards);
    auto recorder = std::make_shared<StopRecorder>();
    bounce->setDelegate(recorder);
    bounce->setValue(42, "AnimationCompletionKey");
    layer->addAnimation(bounce, "bounce");

    // Four values make three equal stretches of the 0.5 s, so a third of it lands exactly on the
    // second value, a scale of 1.2.
    clock.advance(0.5 / 3);
    EXPECT_NEAR(layer->presentationLayer()->transform().m11, 1.2, 1e-4);
    EXPECT_EQ(recorder->starts, 1);
    clock.advance(0.5);
    EXPECT_EQ(recorder->stops, (std::vector { true }));
    EXPECT_EQ(recorder->carried, 42);
    // Filling forwards does not by itself keep a finished animation on the layer.
    EXPECT_TRUE(layer->animationKeys().empty());

    auto fade = CABasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(1.0);
    fade->setToValue(0.0);
    fade->setDuration(1);
    fade->setRepeatCount(HUGE_VALF);
    fade->setDelegate(recorder);
    fade->setValue(7, "AnimationCompletionKey");
    layer->addAnimation(fade, "fade");
    // Ten whole cycles and a quarter of the eleventh: the fade from 1 to 0 shows 0.75. An endless
    // repeat never finishes by itself, so only removal can stop it.
    clock.advance(10.25);
    EXPECT_NEAR(layer->presentationLayer()->opacity(), 0.75, 1e-4);
    layer->removeAllAnimations();
    // The delegate hears of the removal at once, without a turn of the clock, and gets false. The
    // 7 shows that the call came from this animation and not from the earlier one, which carried
    // 42.
    EXPECT_EQ(recorder->stops, (std::vector { true, false }));
    EXPECT_EQ(recorder->carried, 7);
}

TEST_F(AnimationTest, AnimatingViewsIgnoreTouchesUnlessAllowed)
{
    auto window = UIWindow::make();
    window->makeKeyAndVisible();
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(0, 0, 100, 100));
    window->addSubview(button);
    // While this runs, the button is passed over by hit testing, though its frame contains the
    // point. It can be hit again once the second is over, or during an animation that allows
    // interaction.
    UIView::animateWithDuration(1, [&] { button->setAlpha(0.5); });
    EXPECT_NE(window->hitTest({ 50, 50 }, nullptr), button);
    clock.advance(1);
    EXPECT_EQ(window->hitTest({ 50, 50 }, nullptr), button);
    UIView::animateWithDuration(1, 0, UIViewAnimationOptionAllowUserInteraction, [&] { button->setAlpha(1); }, nullptr);
    EXPECT_EQ(window->hitTest({ 50, 50 }, nullptr), button);
}

TEST_F(AnimationTest, ATransitionCompletesAfterItsDuration)
{
    auto view = UIView::make();
    bool done = false;
    UIView::transitionWithView(view, 0.3, UIViewAnimationOptionTransitionCrossDissolve, [&] { view->setAlpha(0.5); }, [&](bool finished) { done = finished; });
    // The transition is the layer's sole animation: the alpha set in the block gets none of its
    // own, so its new value is presented immediately.
    EXPECT_EQ(view->layer()->animationKeys(), (std::vector<std::string> { "transition" }));
    EXPECT_DOUBLE_EQ(presentedOpacity(*view), 0.5);
    clock.advance(0.3);
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, KeyframesOfOneBlockRunInTheirOwnSlices)
{
    auto view = UIView::make();
    bool done = false;
    UIView::animateKeyframesWithDuration(1, 0, 0, [&] {
        // Start and length are fractions of the whole second: fade out over 0 to 0.5 s, fade in
        // over 0.5 to 1 s. The quarter steps below therefore show 0.5, 0, 0.5 and then the end.
        UIView::addKeyframeWithRelativeStartTime(0, 0.5, [&] { view->setAlpha(0); });
        UIView::addKeyframeWithRelativeStartTime(0.5, 0.5, [&] { view->setAlpha(1); });
    }, [&](bool finished) { done = finished; });
    clock.advance(0.25);
    EXPECT_NEAR(presentedOpacity(*view), 0.5, 1e-4);
    clock.advance(0.25);
    EXPECT_NEAR(presentedOpacity(*view), 0, 1e-4);
    clock.advance(0.25);
    EXPECT_NEAR(presentedOpacity(*view), 0.5, 1e-4);
    clock.advance(0.25);
    EXPECT_TRUE(done);
    EXPECT_FALSE(view->layer()->hasAnimations());
}

TEST_F(AnimationTest, KeyPathsOfThePartsInterpolate)
{
    struct Case {
        const char* keyPath;
        std::shared_ptr<CALayer> layer;
        CAValue from, to;
        // Reads the property from the presentation layer. The gradient and shape cases cast to
        // their subclass without a check, so the layer in the same row must be of that class and
        // its presentation layer must be too.
        std::function<double(const CALayer&)> read;
        double halfway;
    };
    // From red to blue the red part falls from 1 to 0 and the blue part rises from 0 to 1, so both
    // read 0.5 halfway.
    auto red = UIColor::redColor()->CGColor(), blue = UIColor::blueColor()->CGColor();
    const Case cases[] = {
        { "backgroundColor", CALayer::layer(), red, blue, [](const CALayer& l) { return l.backgroundColor()->rgba().red; }, 0.5 },
        { "colors", CAGradientLayer::layer(), CAValue::Colors { red, red }, CAValue::Colors { blue, red },
            [](const CALayer& l) { return static_cast<const CAGradientLayer&>(l).colors().front()->rgba().blue; }, 0.5 },
        { "strokeEnd", CAShapeLayer::layer(), 0.0, 1.0, [](const CALayer& l) { return static_cast<const CAShapeLayer&>(l).strokeEnd(); }, 0.5 },
        { "transform.scale", CALayer::layer(), 1.0, 3.0, [](const CALayer& l) { return l.transform().m22; }, 2 },
        { "position.y", CALayer::layer(), 10.0, 30.0, [](const CALayer& l) { return l.position().y; }, 20 },
        { "borderWidth", CALayer::layer(), 0.0, 4.0, [](const CALayer& l) { return l.borderWidth(); }, 2 },
    };
    for (const auto& c : cases) {
        auto animation = CABasicAnimation::animationWithKeyPath(c.keyPath);
        animation->setFromValue(c.from);
        animation->setToValue(c.to);
        animation->setDuration(1);
        c.layer->addAnimation(animation, "a");
        clock.advance(0.5);
        EXPECT_NEAR(c.read(*c.layer->presentationLayer()), c.halfway, 1e-4) << c.keyPath;
        // Now 1.5 s into a 1 s animation, which must have been removed.
        clock.advance(1);
        EXPECT_FALSE(c.layer->hasAnimations()) << c.keyPath;
    }
}

// Every animatable key path writes through the layer's own setter and reads back what it wrote.
TEST(CALayerKeyPaths, EachPathReadsWhatItWrites)
{
    struct Case {
        const char* keyPath;
        CAValue value;
    };
    const Case cases[] = {
        { "bounds", CGRectMake(1, 2, 30, 40) },
        { "bounds.origin", CGPoint { 5, 6 } },
        { "bounds.origin.x", 7.0 },
        { "bounds.origin.y", 8.0 },
        { "bounds.size", CGSize { 50, 60 } },
        { "bounds.size.width", 70.0 },
        { "bounds.size.height", 80.0 },
        { "position", CGPoint { 9, 10 } },
        { "position.x", 11.0 },
        { "position.y", 12.0 },
        { "anchorPoint", CGPoint { 0, 1 } },
        { "zPosition", 3.0 },
        { "transform", CATransform3DMakeScale(2, 3, 1) },
        { "transform.scale", 1.5 },
        { "transform.scale.x", 2.5 },
        { "transform.scale.y", 0.5 },
        { "transform.rotation", 0.25 },
        { "transform.rotation.z", 0.75 },
        { "transform.translation", CGSize { 4, 5 } },
        { "transform.translation.x", 6.0 },
        { "transform.translation.y", 7.0 },
        { "opacity", 0.25 },
        { "hidden", 1.0 },
        { "masksToBounds", 1.0 },
        { "cornerRadius", 4.0 },
        { "borderWidth", 2.0 },
        { "borderColor", UIColor::redColor()->CGColor() },
        { "backgroundColor", UIColor::blueColor()->CGColor() },
        { "shadowColor", UIColor::greenColor()->CGColor() },
        { "shadowOpacity", 0.5 },
        { "shadowOffset", CGSize { 1, 2 } },
        { "shadowRadius", 6.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyPath);
        // A new layer for each path, since several write to the same property: a scale left in the
        // transform would disturb the paths that follow.
        auto layer = CALayer::layer();
        layer->setValueForKeyPath(c.keyPath, c.value);
        CAValue read = layer->valueForKeyPath(c.keyPath);
        // Numbers get a tolerance because some, such as a rotation, are worked back out of a
        // matrix. Flags such as "hidden" also travel as numbers, so 1.0 must come back as a
        // number. Other kinds must match exactly.
        if (c.value.holds<double>()) {
            ASSERT_TRUE(read.holds<double>());
            EXPECT_NEAR(read.number(), c.value.number(), 1e-9);
        } else {
            EXPECT_EQ(read, c.value);
        }
    }
}

TEST(CALayerKeyPaths, UnknownPathsAndValuesOfTheWrongKindChangeNothing)
{
    auto layer = CALayer::layer();
    layer->setPosition({ 1, 2 });
    // A number for a point, a point for a number and an unknown path: each write is dropped, and
    // the position stays at (1, 2).
    layer->setValueForKeyPath("position", 3.0);
    layer->setValueForKeyPath("position.x", CGPoint { 4, 5 });
    layer->setValueForKeyPath("no.such.path", 1.0);
    EXPECT_EQ(layer->position(), (CGPoint { 1, 2 }));
    EXPECT_TRUE(layer->valueForKeyPath("no.such.path").isEmpty());
    EXPECT_TRUE(layer->valueForKeyPath("transform.skew").isEmpty());

    layer->setValueForKeyPath("opacity", 2.0);
    EXPECT_EQ(layer->opacity(), 1.0) << "written through the clamping setter";
    layer->setValueForKeyPath("backgroundColor", CAValue());
    EXPECT_EQ(layer->backgroundColor(), nullptr) << "an empty colour clears it";
}
