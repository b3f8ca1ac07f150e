#pragma once

#include "CALayer.h"

#include <memory>
#include <string>
#include <vector>

inline const std::string kCAGradientLayerAxial = "axial";
inline const std::string kCAGradientLayerRadial = "radial";

// A gradient over the layer's bounds. Points are in unit coordinates; without locations (or
// with a count that does not match the colours) the colours are evenly spread.
class CAGradientLayer : public CALayer {
public:
    static std::shared_ptr<CAGradientLayer> layer() { return std::make_shared<CAGradientLayer>(); }

    const std::vector<CGColorRef>& colors() const { return m_colors; }
    void setColors(std::vector<CGColorRef> colors);
    const std::vector<double>& locations() const { return m_locations; }
    void setLocations(std::vector<double> locations);
    const CGPoint& startPoint() const { return m_startPoint; }
    void setStartPoint(const CGPoint& point);
    const CGPoint& endPoint() const { return m_endPoint; }
    void setEndPoint(const CGPoint& point);
    const std::string& type() const { return m_type; }
    void setType(std::string type);

    CAValue valueForKeyPath(const std::string& keyPath) const override;
    void setValueForKeyPath(const std::string& keyPath, const CAValue& value) override;

protected:
    std::shared_ptr<CALayer> makeDetachedCopy() const override;

private:
    std::vector<CGColorRef> m_colors;
    std::vector<double> m_locations;
    CGPoint m_startPoint { 0.5, 0 };
    CGPoint m_endPoint { 0.5, 1 };
    std::string m_type { kCAGradientLayerAxial };
};
