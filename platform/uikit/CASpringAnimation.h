#pragma once

#include "CABasicAnimation.h"

#include <memory>

// A basic animation paced by a damped spring running in real seconds; the duration only
// bounds it, so settlingDuration() is the usual choice.
class CASpringAnimation : public CABasicAnimation {
public:
    static std::shared_ptr<CASpringAnimation> animationWithKeyPath(const std::string& keyPath);

    double mass() const { return m_mass; }
    void setMass(double mass) { m_mass = mass; }
    double stiffness() const { return m_stiffness; }
    void setStiffness(double stiffness) { m_stiffness = stiffness; }
    double damping() const { return m_damping; }
    void setDamping(double damping) { m_damping = damping; }
    // In units of the whole distance per second.
    double initialVelocity() const { return m_initialVelocity; }
    void setInitialVelocity(double velocity) { m_initialVelocity = velocity; }

    // Time until the spring stays within a thousandth of the distance of its rest.
    double settlingDuration() const;
    // Position (0 at the start, 1 at rest) after t seconds.
    double positionAt(double t) const;

protected:
    double pace(double cycleFraction) const override;

private:
    double m_mass { 1 };
    double m_stiffness { 100 };
    double m_damping { 10 };
    double m_initialVelocity { 0 };
};
