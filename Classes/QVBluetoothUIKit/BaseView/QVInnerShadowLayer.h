#pragma once

#include "uikit/CAShapeLayer.h"

#include <memory>

// A shadow that falls inwards from the edges of its bounds: a ring around the bounds is
// filled, and only the ring's shadow shows inside the clipped bounds.
class QVInnerShadowLayer : public CAShapeLayer {
public:
    static constexpr CGFloat kRingWidth = 20;

    static std::shared_ptr<QVInnerShadowLayer> layer() { return std::make_shared<QVInnerShadowLayer>(); }
    QVInnerShadowLayer();

    // The ring for the current bounds and corner radius; the owner calls it on each layout.
    void updatePath();
};
