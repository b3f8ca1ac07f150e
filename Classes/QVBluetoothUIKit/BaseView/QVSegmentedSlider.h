#pragma once

#include "QVBluetoothUIKit/BaseView/QVSegmentedSliderDelegate.h"
#include "uikit/UIView.h"

#include <memory>
#include <string>
#include <vector>

class CALayer;
class UIColor;
class UILabel;
class UIPanGestureRecognizer;

// A slider over a bar of equal-width coloured segments, whatever the values at their ends:
// the value follows the thumb piecewise linearly between neighbouring control points. Titles
// of the points (with a dot under each titled one) stand above the bar, segment names in
// their segment's colour below it.
class QVSegmentedSlider : public UIView {
public:
    static constexpr CGFloat kProgressViewHeight = 2;
    static constexpr CGFloat kSliderRadius = 12;
    static constexpr CGFloat kBlackDotRadius = 1;
    static constexpr CGFloat kControlPointTitleToBlackDotPadding = 5;
    static constexpr CGFloat kBlackDotToProgressViewPadding = 18;
    static constexpr CGFloat kSegmentNameLabelToProgressViewPadding = 20;
    // How far around the thumb a finger may start a drag.
    static constexpr CGFloat kTouchMargin = 20;
    static constexpr double kThumbAnimationDuration = 0.5;

    static std::shared_ptr<QVSegmentedSlider> make(const CGRect& frame = CGRectZero);
    // Use make(): the drag needs the finished slider.
    explicit QVSegmentedSlider(const CGRect& frame);

    std::shared_ptr<QVSegmentedSliderDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVSegmentedSliderDelegate>& delegate) { m_delegate = delegate; }
    // The values at the segment borders, ascending; two or more make segments.
    const std::vector<double>& controlPoints() const { return m_controlPoints; }
    void setControlPoints(std::vector<double> points);
    const std::vector<std::string>& controlPointTitles() const { return m_controlPointTitles; }
    void setControlPointTitles(std::vector<std::string> titles);
    const std::vector<std::string>& segmentNames() const { return m_segmentNames; }
    void setSegmentNames(std::vector<std::string> names);
    // A segment without a colour shows the bar's white; its name takes the last colour.
    const std::vector<std::shared_ptr<UIColor>>& segmentColors() const { return m_segmentColors; }
    void setSegmentColors(std::vector<std::shared_ptr<UIColor>> colors);
    double selectedValue() const { return m_selectedValue; }
    void setSelectedValue(double value) { setSelectedValue(value, false); }
    void setSelectedValue(double value, bool animated);
    CGFloat progressViewEdgePadding() const { return m_progressViewEdgePadding; }
    void setProgressViewEdgePadding(CGFloat padding);

    const std::shared_ptr<UIView>& progressView() const { return m_progressView; }
    const std::vector<std::shared_ptr<CALayer>>& colorSegments() const { return m_colorSegments; }
    const std::vector<std::shared_ptr<UILabel>>& controlPointTitleLabels() const { return m_controlPointTitleLabels; }
    const std::vector<std::shared_ptr<CALayer>>& blackDots() const { return m_blackDots; }
    const std::vector<std::shared_ptr<UILabel>>& segmentNameLabels() const { return m_segmentNameLabels; }
    const std::shared_ptr<UIView>& sliderView() const { return m_sliderView; }
    const std::shared_ptr<UIView>& panControlView() const { return m_panControlView; }

    CGFloat segmentWidth() const;
    // Where the value puts the thumb's centre along the bar.
    CGFloat xPositionWithProgressViewFrame(const CGRect& barFrame, const std::vector<double>& points, double value) const;
    static long segmentIndexForValue(double value, const std::vector<double>& points);
    double valueFromXPosition(CGFloat x) const;

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;

private:
    void handlePan(UIPanGestureRecognizer* pan);
    void adjustSliderPositionWithProgressViewFrame(const CGRect& barFrame, bool animated);

    std::weak_ptr<QVSegmentedSliderDelegate> m_delegate;
    std::vector<double> m_controlPoints;
    std::vector<std::string> m_controlPointTitles;
    std::vector<std::string> m_segmentNames;
    std::vector<std::shared_ptr<UIColor>> m_segmentColors;
    double m_selectedValue { 0 };
    CGFloat m_progressViewEdgePadding { 20 };

    std::shared_ptr<UIView> m_progressView;
    std::vector<std::shared_ptr<CALayer>> m_colorSegments;
    std::vector<std::shared_ptr<UILabel>> m_controlPointTitleLabels;
    std::vector<std::shared_ptr<CALayer>> m_blackDots;
    std::vector<std::shared_ptr<UILabel>> m_segmentNameLabels;
    std::shared_ptr<UIView> m_sliderView;
    std::shared_ptr<UIView> m_panControlView;
    CGPoint m_centerBeforePanGesture;
};
