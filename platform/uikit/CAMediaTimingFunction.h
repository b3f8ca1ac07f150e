#pragma once

#include "runtime/NSObject.h"

#include <memory>
#include <string>

inline const std::string kCAMediaTimingFunctionLinear = "linear";
inline const std::string kCAMediaTimingFunctionEaseIn = "easeIn";
inline const std::string kCAMediaTimingFunctionEaseOut = "easeOut";
inline const std::string kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline const std::string kCAMediaTimingFunctionDefault = "default";

// A cubic Bézier pacing curve from (0, 0) to (1, 1) through two control points.
class CAMediaTimingFunction : public NSObject {
public:
    // An unknown name gives the linear curve.
    static std::shared_ptr<CAMediaTimingFunction> functionWithName(const std::string& name);
    static std::shared_ptr<CAMediaTimingFunction> functionWithControlPoints(double c1x, double c1y, double c2x, double c2y);
    // The curve of a view animation: 1 ease in, 2 ease out, 3 linear, anything else ease in and out.
    static std::shared_ptr<CAMediaTimingFunction> functionWithAnimationCurve(long curve);

    CAMediaTimingFunction(double c1x, double c1y, double c2x, double c2y);

    // The curve's progress for a time fraction in [0, 1].
    double evaluate(double fraction) const;
    void getControlPointAtIndex(int index, double values[2]) const;

private:
    double curveX(double t) const;
    double curveY(double t) const;
    double curveDerivativeX(double t) const;

    double m_c1x, m_c1y, m_c2x, m_c2y;
};
