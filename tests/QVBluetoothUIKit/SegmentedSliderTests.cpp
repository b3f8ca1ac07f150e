/*
 * Checks a slider whose unevenly spaced values share a bar of equal segments: its layout, the
 * mapping from value to position and back, and dragging. The fixture puts a five-point scale in a
 * window driven by a virtual clock; tests change a property, force a layout and then read frames.
 * Drags are injected as touches on the thumb, and their results are read from the slider and from
 * a recording delegate. The two mappings are not exact inverses, since values are placed with the
 * fractional segment width while positions are read against whole-number borders.
 */
#include "QVBluetoothUIKit/BaseView/QVSegmentedSlider.h"
#include "ScreenArtifacts.h"
#include "graphics/UIColor.h"
#include "support/VirtualClock.h"
#include "uikit/CALayer.h"
#include "uikit/TouchInjector.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the two callbacks apart: values reported along the way go to changes, and the value a
// finished drag settles on goes to chosen. A completed drag adds one entry to chosen, a cancelled
// one adds none.
class SliderListener : public QVSegmentedSliderDelegate {
public:
    void segmentedSliderSelectedValueChanged(QVSegmentedSlider&, double value) override { changes.push_back(value); }
    void segmentedSliderDidSelectValue(QVSegmentedSlider&, double value) override { chosen.push_back(value); }
    std::vector<double> changes;
    std::vector<double> chosen;
};

// The divisor is a double, since integer division would turn each component below 255 into 0.
std::shared_ptr<UIColor> rgb(int r, int g, int b)
{
    return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

class SegmentedSliderTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = UIWindow::make();
        window->setBackgroundColor(UIColor::colorWithWhite(0.93, 1));
        window->makeKeyAndVisible();
        slider = QVSegmentedSlider::make(CGRectMake(20, 200, 335, 100));
        // A body-mass scale: very different ranges share the bar evenly.
        slider->setControlPoints({ 0, 18.5, 24, 28, 40 });
        // One title per control point and one name per segment, so five of these and four of
        // those. The empty strings keep the end points in step with their indexes while showing
        // nothing there.
        slider->setControlPointTitles({ "", "18.5", "24.0", "28.0", "" });
        slider->setSegmentNames({ "Thin", "Normal", "Over", "Obese" });
        slider->setSegmentColors({ rgb(90, 170, 250), rgb(80, 200, 120), rgb(250, 190, 60), rgb(240, 90, 80) });
        slider->setSelectedValue(21.25);
        listener = std::make_shared<SliderListener>();
        slider->setDelegate(listener);
        window->addSubview(slider);
        window->layoutIfNeeded();
    }

    // Bar and thumb are measured in the slider's own coordinates. The slider is 335 wide and its
    // bar is inset by 20 on both sides, so the thumb's centre runs from 20 to 315.
    CGFloat barLeft() const { return slider->progressView()->frame().minX(); }
    CGFloat thumbX() const { return slider->panControlView()->center().x; }
    // Touches are given in window coordinates, and a null target view converts to those.
    CGPoint thumbOnScreen() const { return slider->convertPointToView(slider->panControlView()->center(), nullptr); }

    // Down on the thumb, along by dx in five steps (the first past the pan's slop), then up.
    void dragThumb(CGFloat dx, bool cancel = false)
    {
        // Taken once before the touch, because the thumb moves during the drag and each step is
        // measured from where the finger went down. A dx of 100 gives moves to 20, 40, 60, 80 and
        // 100.
        const CGPoint start = thumbOnScreen();
        auto touch = TouchInjector::touchDown(start);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(touch);
        for (int step = 1; step <= 5; ++step) {
            TouchInjector::wait(0.03);
            TouchInjector::touchMove(touch, { start.x + dx * step / 5, start.y });
        }
        if (cancel)
            TouchInjector::touchCancel(touch);
        else
            TouchInjector::touchUp(touch);
    }

    // Declared first, so it exists before the window and slider are built and is destroyed after
    // them.
    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<QVSegmentedSlider> slider;
    std::shared_ptr<SliderListener> listener;
};

} // namespace

TEST_F(SegmentedSliderTest, SegmentsShareTheBarEvenly)
{
    // The bar is 335 - 2 * 20 = 295 wide, and four segments of it are 73.75 each, whatever range
    // of values they cover.
    EXPECT_EQ(slider->segmentWidth(), 73.75);
    EXPECT_EQ(slider->progressView()->frame().minX(), 20);
    EXPECT_EQ(slider->progressView()->frame().width(), 295);
    EXPECT_EQ(slider->progressView()->frame().height(), 2);
    // 21.25 is halfway through the second segment.
    EXPECT_EQ(thumbX(), 20 + 73.75 + 73.75 / 2);
    EXPECT_EQ(slider->panControlView()->frame().size, CGSizeMake(64, 64));
    // The visible knob is 24 wide inside a 64 wide touch area, so centring it leaves (64 - 24) / 2
    // = 20 on each side.
    EXPECT_EQ(slider->sliderView()->frame(), CGRectMake(20, 20, 24, 24));
    EXPECT_EQ(slider->panControlView()->center().y, slider->progressView()->frame().midY());
    ASSERT_EQ(slider->colorSegments().size(), 4u);
    // Colour segments are layers inside the bar and start at 0, while the labels below belong to
    // the slider and carry the bar's offset of 20.
    EXPECT_EQ(slider->colorSegments()[2]->frame(), CGRectMake(2 * 73.75, 0, 73.75, 2));
    ASSERT_EQ(slider->segmentNameLabels().size(), 4u);
    EXPECT_EQ(slider->segmentNameLabels()[1]->frame().midX(), 20 + 73.75 * 1.5);
    EXPECT_EQ(slider->segmentNameLabels()[1]->frame().minY(), slider->progressView()->frame().maxY() + 20);
    EXPECT_EQ(slider->controlPointTitleLabels()[2]->frame().midX(), 20 + 2 * 73.75);
}

TEST_F(SegmentedSliderTest, AnEmptyTitleShowsNoDot)
{
    // There is a dot for each control point, hidden ones included, so a dot's index is its point's
    // index.
    ASSERT_EQ(slider->blackDots().size(), 5u);
    EXPECT_TRUE(slider->blackDots()[0]->isHidden());
    EXPECT_FALSE(slider->blackDots()[1]->isHidden());
    EXPECT_TRUE(slider->blackDots()[4]->isHidden());
    // Label heights depend on the font, so they are read from the view and only the gaps are fixed
    // numbers.
    const CGFloat titles = slider->controlPointTitleLabels()[1]->frame().height();
    // The dot is 2 wide, so it starts 1 left of its point at 93.75 to be centred on it.
    EXPECT_EQ(slider->blackDots()[1]->frame(), CGRectMake(20 + 73.75 - 1, titles + 5, 2, 2));
    EXPECT_EQ(slider->progressView()->frame().minY(), titles + 5 + 2 + 18);
    const CGFloat names = slider->segmentNameLabels()[0]->frame().height();
    // The height is the stack from top to bottom: titles, gap 5, dot 2, gap 18, bar 2, gap 20,
    // names. The offered width is taken as it is and the offered height of 1 is ignored.
    EXPECT_EQ(slider->sizeThatFits(CGSizeMake(999, 1)), CGSizeMake(999, titles + 5 + 2 + 18 + 2 + 20 + names));
    EXPECT_EQ(slider->intrinsicContentSize().width, UIViewNoIntrinsicMetric);
}

TEST_F(SegmentedSliderTest, ValuesPlaceTheThumbPiecewise)
{
    struct Case {
        double value;
        CGFloat x;
    };
    // The thumb's place is linear within a segment. 26 is halfway from 24 to 28, so it lies half a
    // segment into the third one, at 20 + 147.5 + 36.875 = 204.375.
    const Case cases[] = {
        { -5, 20 },                    // below the first point: the left end
        { 0, 20 },
        { 18.5, 20 + 73.75 },
        { 26, 20 + 2 * 73.75 + 73.75 / 2 },
        { 40, 315 },
        { 55, 315 },                   // above the last point: the right end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        slider->setSelectedValue(c.value);
        window->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(thumbX(), c.x);
    }
    // Animated, the thumb moves over half a second.
    slider->setSelectedValue(0, true);
    clock.advance(0.25);
    // The presentation layer shows where the thumb is in mid-flight; a quarter of a second in, it
    // must not have reached the left end yet.
    EXPECT_GT(slider->panControlView()->layer()->presentationLayer()->position().x, 20);
    clock.advance(0.3);
    EXPECT_EQ(thumbX(), 20);
}

TEST_F(SegmentedSliderTest, PositionsGiveValuesOverWholeNumberBorders)
{
    // Borders at 20, 93, 166, 239, 312 (each step of 73.75 cut to a whole number).
    struct Case {
        CGFloat x;
        double value;
    };
    // 56.5 lies 36.5 into a first segment of 73, half of it, which gives 9.25. The last border is
    // 312, so positions from there to the bar's end at 315 already read as 40. The rounding shows
    // on a round trip: 21.25 puts the thumb at 130.625, which reads back as about 21.33.
    const Case cases[] = {
        { 0, 0 }, { 20, 0 }, { 56.5, 9.25 }, { 93, 18.5 }, { 129.5, 21.25 }, { 239, 28 }, { 313.5, 40 }, { 315, 40 }, { 400, 40 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(slider->valueFromXPosition(c.x), c.value, 1e-9);
    }
}

TEST_F(SegmentedSliderTest, EqualNeighboursCountAsASpanOfTen)
{
    slider->setControlPoints({ 0, 10, 10, 20 });
    window->layoutIfNeeded();
    // A value on a shared border belongs to the segment above it, and the zero-wide one between
    // the two tens is passed over. Values outside the scale take the first or last segment.
    EXPECT_EQ(QVSegmentedSlider::segmentIndexForValue(10, slider->controlPoints()), 2);
    EXPECT_EQ(QVSegmentedSlider::segmentIndexForValue(-1, slider->controlPoints()), 0);
    EXPECT_EQ(QVSegmentedSlider::segmentIndexForValue(99, slider->controlPoints()), 2);
    const CGRect bar = slider->progressView()->frame();
    const CGFloat w = slider->segmentWidth();
    EXPECT_DOUBLE_EQ(slider->xPositionWithProgressViewFrame(bar, { 0, 10, 10, 20 }, 5), bar.minX() + w / 2);
    // Dividing by the real span of 5 to 5 would divide by zero; with a span of ten, 8 lies 3/10
    // into the segment. The width used is still that of the slider's own three segments, not one
    // worked out from the points passed in.
    EXPECT_DOUBLE_EQ(slider->xPositionWithProgressViewFrame(bar, { 5, 5 }, 8), bar.minX() + (8 - 5) / 10.0 * w);
}

TEST_F(SegmentedSliderTest, DraggingPastEitherEndHoldsTheThumbThere)
{
    // The thumb starts at 130.625, so the finger ends far left of the bar.
    dragThumb(-400);
    EXPECT_EQ(thumbX(), barLeft());
    EXPECT_EQ(slider->selectedValue(), 0);
    ASSERT_FALSE(listener->changes.empty());
    EXPECT_EQ(listener->changes.back(), 0);
    EXPECT_EQ(listener->chosen, (std::vector<double> { 0 }));

    dragThumb(500);
    EXPECT_EQ(thumbX(), 315);
    EXPECT_EQ(slider->selectedValue(), 40);
    // One choice per drag, however many moves it took.
    EXPECT_EQ(listener->chosen, (std::vector<double> { 0, 40 }));

    // Back into the middle of the third segment, between 24 and 28 (its whole-number borders
    // put the middle a little past 26).
    listener->changes.clear();
    // From the right end at 315 to 204.375, the middle of the third segment as it is drawn, is
    // 110.625 to the left. Read against the borders 166 and 239, that place gives about 26.10.
    dragThumb(-(315 - (20 + 73.75 * 2.5)));
    EXPECT_NEAR(slider->selectedValue(), 24 + 4 * (204.375 - 166) / 73, 1e-9);
    // Strictly falling values mean that no move to the left repeats a value or jumps back.
    for (std::size_t i = 1; i < listener->changes.size(); ++i)
        EXPECT_LT(listener->changes[i], listener->changes[i - 1]) << "the value follows the finger";
}

TEST_F(SegmentedSliderTest, ACancelledDragReportsNoChoice)
{
    // Only the choice is checked; changes reported before the cancel are left open.
    dragThumb(60, true);
    EXPECT_TRUE(listener->chosen.empty());
}

TEST_F(SegmentedSliderTest, MissingColoursLeaveTheBarWhiteAndNamesTakeTheLastColour)
{
    slider->setSegmentColors({ rgb(90, 170, 250), rgb(80, 200, 120) });
    slider->setSegmentNames({ "Thin", "Normal" });
    window->layoutIfNeeded();
    EXPECT_EQ(slider->colorSegments()[1]->superlayer(), slider->progressView()->layer().get());
    // The layers for segments without a colour still exist at their index but are taken out of the
    // bar, whose own white then shows.
    EXPECT_EQ(slider->colorSegments()[2]->superlayer(), nullptr);
    EXPECT_EQ(slider->colorSegments()[3]->superlayer(), nullptr);
    EXPECT_EQ(slider->segmentNameLabels()[3]->textColor(), slider->segmentColors().back());
    EXPECT_EQ(slider->segmentNameLabels()[3]->text(), "");
    EXPECT_TRUE(writeScreenPNG(*window, "segmented-slider-two-colours.png"));
}

TEST_F(SegmentedSliderTest, FewerPointsTakeViewsAwayButKeepThem)
{
    // Held before the points change, to show that the fifth label is detached from its superview.
    auto lastTitle = slider->controlPointTitleLabels()[4];
    slider->setControlPoints({ 0, 18.5, 24 });
    window->layoutIfNeeded();
    // Surplus views stay in the lists, so the list's size says nothing about the number of points
    // now shown. Whether a view is in use is told by its superview or superlayer.
    EXPECT_EQ(slider->controlPointTitleLabels().size(), 5u);
    EXPECT_EQ(lastTitle->superview(), nullptr);
    EXPECT_EQ(slider->segmentNameLabels()[2]->superview(), nullptr);
    EXPECT_EQ(slider->blackDots()[3]->superlayer(), nullptr);
    // Three points leave two segments, each 295 / 2 wide.
    EXPECT_EQ(slider->segmentWidth(), 147.5);
}

TEST_F(SegmentedSliderTest, WithFewerThanTwoPointsTheThumbRestsAtTheLeft)
{
    for (const std::vector<double>& points : { std::vector<double> { 7 }, std::vector<double> {} }) {
        SCOPED_TRACE(points.size());
        slider->setControlPoints(points);
        window->layoutIfNeeded();
        EXPECT_EQ(thumbX(), barLeft());
        EXPECT_EQ(slider->segmentWidth(), 295);
        // Read after the points are set and before the drag, because with no points at all the
        // drag has to leave the value as it was. With a single point it gives that point's value.
        const double before = slider->selectedValue();
        dragThumb(100);
        EXPECT_EQ(slider->selectedValue(), points.empty() ? before : 7);
        EXPECT_LE(thumbX(), 315);
    }
}

TEST_F(SegmentedSliderTest, RendersTheScale)
{
    // Checks only that the picture could be written; its looks are for a person to judge.
    EXPECT_TRUE(writeScreenPNG(*window, "segmented-slider.png"));
}
