/*
 * Draws a slider over equal-width segments and converts between values and x positions in both
 * directions. Setters store their input and ask for a layout only when it changed; layoutSubviews
 * then sets up layers and labels from the stored state and places the thumb last, because that
 * needs the bar's new frame. A drag runs the other way: handlePan turns the thumb's centre into a
 * value, stores it and tells the delegate. Both directions rest on segmentWidth and
 * segmentIndexForValue, so a change to one mapping has to be matched in the other.
 */
#include "QVBluetoothUIKit/BaseView/QVSegmentedSlider.h"

#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/CALayer.h"
#include "uikit/SetIfChanged.h"
#include "uikit/UILabel.h"
#include "uikit/UIPanGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr CGFloat kUnbounded = std::numeric_limits<CGFloat>::max();
// A span between equal neighbouring points counts as this long, so it never divides by zero.
constexpr double kEmptySpan = 10;

std::shared_ptr<UIColor> darkGrey()
{
    return UIColor::colorWithRed(65 / 255.0, 65 / 255.0, 65 / 255.0, 1);
}

// Fraction of the way between the two ends, held to 0..1 so that values outside the points stick
// to an end. From 10 to 30, 15 gives 0.25; from 5 to 5, 7 gives 2 / 10 = 0.2.
double ratio(double from, double to, double at)
{
    const double span = to - from == 0 ? kEmptySpan : to - from;
    return std::clamp((at - from) / span, 0.0, 1.0);
}

// Only the first count labels are measured: the pools never shrink, so later entries may be
// leftovers from a longer list and must not add height. No labels give 0.
CGFloat tallest(const std::vector<std::shared_ptr<UILabel>>& labels, std::size_t count)
{
    CGFloat height = 0;
    for (std::size_t i = 0; i < std::min(count, labels.size()); ++i)
        height = std::max(height, labels[i]->sizeThatFits(CGSizeMake(kUnbounded, kUnbounded)).height);
    return height;
}

} // namespace

std::shared_ptr<QVSegmentedSlider> QVSegmentedSlider::make(const CGRect& frame)
{
    auto slider = std::make_shared<QVSegmentedSlider>(frame);
    // The recognizer needs a shared pointer to the slider, which does not exist while the
    // constructor runs. A slider constructed directly therefore shows but does not follow a drag.
    slider->m_panControlView->addGestureRecognizer(UIPanGestureRecognizer::initWithTarget(slider, &QVSegmentedSlider::handlePan));
    return slider;
}

QVSegmentedSlider::QVSegmentedSlider(const CGRect& frame)
    : UIView(frame)
    , m_progressView(UIView::make())
    , m_sliderView(UIView::make(CGRectMake(kTouchMargin, kTouchMargin, 2 * kSliderRadius, 2 * kSliderRadius)))
    , m_panControlView(UIView::make())
{
    m_progressView->setBackgroundColor(UIColor::whiteColor());
    m_progressView->layer()->setCornerRadius(2);
    // Clips the square-cornered colour layers to the bar's rounded ends.
    m_progressView->setClipsToBounds(true);
    addSubview(m_progressView);

    m_sliderView->setBackgroundColor(UIColor::whiteColor());
    m_sliderView->layer()->setCornerRadius(kSliderRadius);
    m_sliderView->layer()->setShadowColor(UIColor::blackColor()->CGColor());
    m_sliderView->layer()->setShadowOffset(CGSizeMake(0, 3));
    m_sliderView->layer()->setShadowOpacity(0.3);
    m_sliderView->layer()->setShadowRadius(10);
    // Keeps the thumb out of hit testing, so a touch on it lands on the pan view that carries the
    // recognizer.
    m_sliderView->setUserInteractionEnabled(false);
    m_panControlView->addSubview(m_sliderView);
    addSubview(m_panControlView);
}

void QVSegmentedSlider::setControlPoints(std::vector<double> points)
{
    if (setIfChanged(m_controlPoints, std::move(points)))
        setNeedsLayout();
}

void QVSegmentedSlider::setControlPointTitles(std::vector<std::string> titles)
{
    if (!setIfChanged(m_controlPointTitles, std::move(titles)))
        return;
    // The text contributes to the height, so the intrinsic size has to be asked for again, not
    // just the layout.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void QVSegmentedSlider::setSegmentNames(std::vector<std::string> names)
{
    if (!setIfChanged(m_segmentNames, std::move(names)))
        return;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void QVSegmentedSlider::setSegmentColors(std::vector<std::shared_ptr<UIColor>> colors)
{
    if (setIfChanged(m_segmentColors, std::move(colors)))
        setNeedsLayout();
}

void QVSegmentedSlider::setProgressViewEdgePadding(CGFloat padding)
{
    if (setIfChanged(m_progressViewEdgePadding, padding))
        setNeedsLayout();
}

// The value is stored as given; only the thumb's position is limited to the bar. An animated
// change moves the thumb at once along the bar's current frame, while a plain one waits for the
// next layout pass.
void QVSegmentedSlider::setSelectedValue(double value, bool animated)
{
    if (!setIfChanged(m_selectedValue, value))
        return;
    if (animated)
        adjustSliderPositionWithProgressViewFrame(m_progressView->frame(), true);
    else
        setNeedsLayout();
}

// With bounds 240 wide, padding 20 and three points, each segment is 200 / 2 = 100 wide. Fewer
// than two points give the whole length, which also avoids dividing by zero.
CGFloat QVSegmentedSlider::segmentWidth() const
{
    const CGFloat length = bounds().width() - 2 * m_progressViewEdgePadding;
    const std::size_t points = m_controlPoints.size();
    return points < 2 ? length : length / static_cast<CGFloat>(points - 1);
}

long QVSegmentedSlider::segmentIndexForValue(double value, const std::vector<double>& points)
{
    // With fewer than two points there is no segment; 0 stands for "none" and callers check.
    if (points.size() < 2)
        return 0;
    // The segment starts at the point just before the first one greater than the value, so the
    // points must ascend. For 0, 10, 30: 10 gives 1, as a border belongs to the segment on its
    // right; -5 gives -1, raised to 0; 30 gives 2, lowered to the last segment, 1.
    auto above = std::find_if(points.begin(), points.end(), [value](double point) { return point > value; });
    const long index = static_cast<long>(above - points.begin()) - 1;
    return std::clamp(index, 0L, static_cast<long>(points.size()) - 2);
}

// The segment width comes from the current bounds, not from barFrame, so the two must describe the
// same layout. With points 0, 10, 30, a bar starting at 20 and segments 100 wide, 15 lands at 20 +
// 100 + 100 * 0.25 = 145.
CGFloat QVSegmentedSlider::xPositionWithProgressViewFrame(const CGRect& barFrame, const std::vector<double>& points, double value) const
{
    if (points.size() < 2)
        return barFrame.minX();
    const long i = segmentIndexForValue(value, points);
    const CGFloat width = segmentWidth();
    return barFrame.minX() + i * width + width * ratio(points[i], points[i + 1], value);
}

// Inverse of xPositionWithProgressViewFrame, using the bar's frame from the last layout. Without
// points there is no scale, so the selected value stays; positions at or beyond an end return that
// end point exactly.
double QVSegmentedSlider::valueFromXPosition(CGFloat x) const
{
    if (m_controlPoints.empty())
        return m_selectedValue;
    const CGRect bar = m_progressView->frame();
    if (m_controlPoints.size() < 2 || x <= bar.minX())
        return m_controlPoints.front();
    if (x >= bar.maxX())
        return m_controlPoints.back();
    // Whole-number borders, each one step of the segment width from the one before.
    const CGFloat width = segmentWidth();
    // The rounding accumulates: a bar from 20 with segments 33.5 wide gets the borders 20, 53, 86.
    // The last border can thus fall short of the bar's end; an x in between has its ratio clamped
    // to 1 and gives the last point.
    std::vector<double> borders { std::trunc(bar.minX()) };
    for (std::size_t k = 1; k < m_controlPoints.size(); ++k)
        borders.push_back(std::trunc(borders.back() + width));
    const long i = segmentIndexForValue(x, borders);
    const double r = ratio(borders[i], borders[i + 1], x);
    // With points 0, 10, 30 and borders 20, 120, 220, an x of 145 is a quarter into the second
    // segment and gives 10 + 20 * 0.25 = 15.
    return m_controlPoints[i] + (m_controlPoints[i + 1] - m_controlPoints[i]) * r;
}

CGSize QVSegmentedSlider::sizeThatFits(CGSize size) const
{
    const std::size_t points = m_controlPoints.size();
    const CGFloat titles = tallest(m_controlPointTitleLabels, points);
    const CGFloat names = tallest(m_segmentNameLabels, points == 0 ? 0 : points - 1);
    // The width is passed through. The fixed parts of the height add up to 5 + 2 + 18 + 2 + 20 =
    // 47, and the tallest title and name come on top.
    return { size.width,
        titles + kControlPointTitleToBlackDotPadding + 2 * kBlackDotRadius + kBlackDotToProgressViewPadding + kProgressViewHeight
            + kSegmentNameLabelToProgressViewPadding + names };
}

CGSize QVSegmentedSlider::intrinsicContentSize() const
{
    // The height does not depend on the width, so a zero size is enough to ask for it.
    return { UIViewNoIntrinsicMetric, sizeThatFits(CGSizeZero).height };
}

// The order matters: the title heights fix where the dots and the bar go, the bar's frame fixes
// the names and the thumb. Layers and labels are pooled: missing ones are created, surplus ones
// are only detached, and they are used again when the points grow back.
void QVSegmentedSlider::layoutSubviews()
{
    UIView::layoutSubviews();
    const std::size_t points = m_controlPoints.size();
    const std::size_t segments = points == 0 ? 0 : points - 1;
    const CGFloat width = segmentWidth();
    const CGFloat padding = m_progressViewEdgePadding;

    while (m_colorSegments.size() < segments)
        m_colorSegments.push_back(std::make_shared<CALayer>());
    for (std::size_t i = 0; i < m_colorSegments.size(); ++i) {
        const auto& layer = m_colorSegments[i];
        if (i < segments && i < m_segmentColors.size() && m_segmentColors[i]) {
            layer->setBackgroundColor(m_segmentColors[i]->CGColor());
            layer->setFrame(CGRectMake(i * width, 0, width, kProgressViewHeight));
            // Adding only when detached avoids changing the layer tree on each pass.
            if (layer->superlayer() != m_progressView->layer().get())
                m_progressView->layer()->addSublayer(layer);
        } else {
            layer->removeFromSuperlayer();
        }
    }

    while (m_controlPointTitleLabels.size() < points) {
        auto label = UILabel::make();
        label->setFont(UIFont::fontWithName("DINCond-Medium", 14));
        label->setTextColor(darkGrey());
        label->setTextAlignment(NSTextAlignment::Center);
        m_controlPointTitleLabels.push_back(label);
    }
    CGFloat titleHeight = 0;
    for (std::size_t i = 0; i < m_controlPointTitleLabels.size(); ++i) {
        const auto& label = m_controlPointTitleLabels[i];
        if (i >= points) {
            label->removeFromSuperview();
            continue;
        }
        label->setText(i < m_controlPointTitles.size() ? m_controlPointTitles[i] : std::string());
        const CGSize size = label->sizeThatFits(CGSizeMake(kUnbounded, kUnbounded));
        // Centres the title on its point, so the first and last may reach past the bar's ends.
        // With padding 20, segments 100 wide and a title 30 wide, point 1 gives 20 + 100 - 15 =
        // 105.
        label->setFrame(CGRectMake(padding + i * width - size.width / 2, 0, size.width, size.height));
        if (label->superview() != this)
            addSubview(label);
        titleHeight = std::max(titleHeight, size.height);
    }

    while (m_blackDots.size() < points) {
        auto dot = std::make_shared<CALayer>();
        dot->setBackgroundColor(darkGrey()->CGColor());
        dot->setCornerRadius(kBlackDotRadius);
        m_blackDots.push_back(dot);
    }
    for (std::size_t i = 0; i < m_blackDots.size(); ++i) {
        const auto& dot = m_blackDots[i];
        if (i >= points) {
            dot->removeFromSuperlayer();
            continue;
        }
        // Reads the text set by the loop above, which has also made sure that there is a label for
        // each point; the dots must come after it.
        dot->setHidden(m_controlPointTitleLabels[i]->text().value_or("").empty());
        dot->setFrame(CGRectMake(padding + i * width - kBlackDotRadius, titleHeight + kControlPointTitleToBlackDotPadding, 2 * kBlackDotRadius,
            2 * kBlackDotRadius));
        if (dot->superlayer() != layer().get())
            layer()->addSublayer(dot);
    }

    // Titles 17 high put the bar at 17 + 5 + 2 + 18 = 42.
    const CGFloat barY = titleHeight + kControlPointTitleToBlackDotPadding + 2 * kBlackDotRadius + kBlackDotToProgressViewPadding;
    m_progressView->setFrame(CGRectMake(padding, barY, bounds().width() - 2 * padding, kProgressViewHeight));

    while (m_segmentNameLabels.size() < segments) {
        auto label = UILabel::make();
        label->setFont(UIFont::systemFontOfSize(14));
        label->setTextAlignment(NSTextAlignment::Center);
        m_segmentNameLabels.push_back(label);
    }
    for (std::size_t i = 0; i < m_segmentNameLabels.size(); ++i) {
        const auto& label = m_segmentNameLabels[i];
        if (i >= segments) {
            label->removeFromSuperview();
            continue;
        }
        label->setText(i < m_segmentNames.size() ? m_segmentNames[i] : std::string());
        // The check keeps back() off an empty list; without colours the label keeps the text
        // colour it has.
        if (!m_segmentColors.empty())
            label->setTextColor(i < m_segmentColors.size() ? m_segmentColors[i] : m_segmentColors.back());
        const CGSize size = label->sizeThatFits(CGSizeMake(kUnbounded, kUnbounded));
        label->setFrame(CGRectMake(padding + i * width + width / 2 - size.width / 2, m_progressView->frame().maxY() + kSegmentNameLabelToProgressViewPadding,
            size.width, size.height));
        if (label->superview() != this)
            addSubview(label);
    }

    // Labels added in this pass would otherwise lie above the pan view and could cover the thumb
    // or take its touches.
    bringSubviewToFront(m_panControlView.get());
    adjustSliderPositionWithProgressViewFrame(m_progressView->frame(), false);
}

void QVSegmentedSlider::adjustSliderPositionWithProgressViewFrame(const CGRect& barFrame, bool animated)
{
    const CGFloat x = xPositionWithProgressViewFrame(barFrame, m_controlPoints, m_selectedValue);
    const CGFloat y = barFrame.midY();
    const CGRect thumb = CGRectMake(x - kSliderRadius, y - kSliderRadius, 2 * kSliderRadius, 2 * kSliderRadius);
    // Held weakly, so the block neither keeps the pan view alive nor touches it once it is gone.
    std::weak_ptr<UIView> area = m_panControlView;
    auto place = [area, touch = CGRectInset(thumb, -kTouchMargin, -kTouchMargin)] {
        if (auto view = area.lock())
            view->setFrame(touch);
    };
    if (animated)
        UIView::animateWithDuration(kThumbAnimationDuration, 0, UIViewAnimationOptionCurveEaseOut, place, nullptr);
    else
        place();
}

void QVSegmentedSlider::handlePan(UIPanGestureRecognizer* pan)
{
    if (!pan)
        return;
    const UIGestureRecognizerState state = pan->state();
    // The translation counts from the start of the gesture, so it must be added to the centre
    // saved then; adding it to the moving centre would count the same movement again and again.
    if (state == UIGestureRecognizerState::Began)
        m_centerBeforePanGesture = m_panControlView->center();
    const CGFloat x = m_centerBeforePanGesture.x + pan->translationInView(this).x;
    // Stored directly rather than through setSelectedValue, so no layout is requested; the thumb
    // is placed from the finger's position just below.
    m_selectedValue = valueFromXPosition(x);
    const CGRect bar = m_progressView->frame();
    // std::clamp needs an upper bound no smaller than the lower one, which the inner max ensures
    // even for a bar of negative width.
    m_panControlView->setCenter(CGPointMake(std::clamp(x, bar.minX(), std::max(bar.minX(), bar.maxX())), m_panControlView->center().y));

    // A delegate may drop the last outside reference to the slider during its callback; this one
    // keeps it alive until the method returns.
    auto keep = sharedFrom(this);
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    if (state == UIGestureRecognizerState::Changed)
        delegate->segmentedSliderSelectedValueChanged(*this, m_selectedValue);
    else if (state == UIGestureRecognizerState::Ended || state == UIGestureRecognizerState::Failed)
        delegate->segmentedSliderDidSelectValue(*this, m_selectedValue);
}
