/*
 * Builds cubic pacing curves from names, curve numbers or raw control points, and turns a time
 * fraction into progress. The factories all end in functionWithControlPoints. evaluate() first
 * solves the x polynomial for the curve parameter t, then reads y at that t, since the time
 * fraction is an x coordinate and not t itself.
 */
#include "CAMediaTimingFunction.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithName(const std::string& name)
{
    if (name == kCAMediaTimingFunctionEaseIn)
        return functionWithControlPoints(0.42, 0, 1, 1);
    if (name == kCAMediaTimingFunctionEaseOut)
        return functionWithControlPoints(0, 0, 0.58, 1);
    if (name == kCAMediaTimingFunctionEaseInEaseOut)
        return functionWithControlPoints(0.42, 0, 0.58, 1);
    if (name == kCAMediaTimingFunctionDefault)
        return functionWithControlPoints(0.25, 0.1, 0.25, 1);
    // With these points x(t) and y(t) are the same polynomial, so progress equals time.
    return functionWithControlPoints(0, 0, 1, 1);
}

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithControlPoints(double c1x, double c1y, double c2x, double c2y)
{
    return std::make_shared<CAMediaTimingFunction>(c1x, c1y, c2x, c2y);
}

// Clamping both x values to [0, 1] keeps x(t) from ever running backwards, which the bisection in
// evaluate() relies on. The y values stay free, so progress may leave [0, 1].
CAMediaTimingFunction::CAMediaTimingFunction(double c1x, double c1y, double c2x, double c2y)
    : m_c1x(std::clamp(c1x, 0.0, 1.0)), m_c1y(c1y), m_c2x(std::clamp(c2x, 0.0, 1.0)), m_c2y(c2y)
{
}

// Indexes 1 and 2 give the stored points and 3 the fixed end (1, 1); 0 and any other index give
// (0, 0).
void CAMediaTimingFunction::getControlPointAtIndex(int index, double values[2]) const
{
    switch (index) {
    case 1:
        values[0] = m_c1x;
        values[1] = m_c1y;
        break;
    case 2:
        values[0] = m_c2x;
        values[1] = m_c2y;
        break;
    case 3:
        values[0] = 1;
        values[1] = 1;
        break;
    default:
        values[0] = 0;
        values[1] = 0;
        break;
    }
}

// One coordinate of the curve; the term for the start point is dropped because that point is 0,
// and the end point's factor is 1.
static double bezier(double t, double p1, double p2)
{
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double CAMediaTimingFunction::curveX(double t) const { return bezier(t, m_c1x, m_c2x); }
double CAMediaTimingFunction::curveY(double t) const { return bezier(t, m_c1y, m_c2y); }

double CAMediaTimingFunction::curveDerivativeX(double t) const
{
    double u = 1 - t;
    return 3 * u * u * m_c1x + 6 * u * t * (m_c2x - m_c1x) + 3 * t * t * (1 - m_c2x);
}

double CAMediaTimingFunction::evaluate(double fraction) const
{
    double x = std::clamp(fraction, 0.0, 1.0);
    if (x == 0 || x == 1)
        return x;
    // Newton steps first; bisection when the slope is too flat to trust.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        double error = curveX(t) - x;
        if (std::abs(error) < 1e-7)
            return curveY(t);
        double slope = curveDerivativeX(t);
        if (std::abs(slope) < 1e-6)
            break;
        // For ease in at x = 0.5, t = 0.5 gives curveX 0.6575 and slope 1.185, so the next t is
        // about 0.367. The clamp keeps a long step on the curve.
        t = std::clamp(t - error / slope, 0.0, 1.0);
    }
    // Restarts from x with the full interval, also when eight Newton steps did not converge. Each
    // pass halves the interval that holds the solution.
    double low = 0, high = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        double value = curveX(t);
        if (std::abs(value - x) < 1e-7)
            break;
        if (value < x)
            low = t;
        else
            high = t;
        t = (low + high) / 2;
    }
    return curveY(t);
}

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithAnimationCurve(long curve)
{
    switch (curve) {
    case 1:
        return functionWithName(kCAMediaTimingFunctionEaseIn);
    case 2:
        return functionWithName(kCAMediaTimingFunctionEaseOut);
    case 3:
        return functionWithName(kCAMediaTimingFunctionLinear);
    default:
        return functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
    }
}
