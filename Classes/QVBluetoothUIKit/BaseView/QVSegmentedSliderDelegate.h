#pragma once

class QVSegmentedSlider;

// Both optional.
class QVSegmentedSliderDelegate {
public:
    virtual ~QVSegmentedSliderDelegate() = default;
    // While the thumb is dragged.
    virtual void segmentedSliderSelectedValueChanged(QVSegmentedSlider&, double /*value*/) { }
    // When the drag ends.
    virtual void segmentedSliderDidSelectValue(QVSegmentedSlider&, double /*value*/) { }
};
