/*
 * Computes a spring's motion in closed form, so that a position needs no earlier steps. pace turns
 * the cycle's fraction into seconds for positionAt, and settlingDuration samples the same curve.
 */
#include "CASpringAnimation.h"

#include <cmath>

std::shared_ptr<CASpringAnimation> CASpringAnimation::animationWithKeyPath(const std::string& keyPath)
{
    auto animation = std::make_shared<CASpringAnimation>();
    animation->setKeyPath(keyPath);
    return animation;
}

double CASpringAnimation::positionAt(double t) const
{
    // Without mass or stiffness the formulas would divide by zero or take a bad root, so the
    // spring counts as at rest.
    if (m_mass <= 0 || m_stiffness <= 0)
        return 1;
    double omega = std::sqrt(m_stiffness / m_mass);
    // The damping ratio picks the formula; the defaults (1, 100, 10) give omega 10 and zeta 0.5,
    // which overshoots.
    double zeta = m_damping / (2 * std::sqrt(m_stiffness * m_mass));
    double v0 = m_initialVelocity;
    if (zeta < 1) {
        double omegaD = omega * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * omega * t) * (std::cos(omegaD * t) + (zeta * omega - v0) / omegaD * std::sin(omegaD * t));
    }
    if (zeta == 1)
        return 1 + (-1 + (v0 - omega) * t) * std::exp(-omega * t);
    double root = std::sqrt(zeta * zeta - 1);
    double r1 = -omega * (zeta - root), r2 = -omega * (zeta + root);
    double c1 = (v0 + r2) / (r1 - r2);
    double c2 = -1 - c1;
    return 1 + c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
}

double CASpringAnimation::settlingDuration() const
{
    constexpr double step = 1.0 / 120;
    constexpr double limit = 60;
    // Start of the current calm stretch; a sample outside the tolerance moves it on, and 0.1 s of
    // calm confirms it.
    double settledSince = 0;
    for (double t = 0; t < limit; t += step) {
        if (std::abs(positionAt(t) - 1) > 0.001)
            settledSince = t + step;
        else if (t - settledSince > 0.1)
            return settledSince;
    }
    return limit;
}

double CASpringAnimation::pace(double cycleFraction) const
{
    // Ends exactly on the target, even when the duration cuts the spring short.
    if (cycleFraction >= 1)
        return 1;
    return positionAt(cycleFraction * effectiveDuration());
}
