/*
 * Describes a tilt effect as plain data: a key path, an axis, and the two ends of a relative
 * range. The key path and axis are fixed at construction, while the range can be changed at any
 * time through its setters.
 */
#pragma once

#include "UIMotionEffect.h"

#include <memory>
#include <string>

enum class UIInterpolatingMotionEffectType { TiltAlongHorizontalAxis = 0, TiltAlongVerticalAxis = 1 };

// Maps one tilt axis onto a key path of the view, between two values relative to the
// property's own.
class UIInterpolatingMotionEffect : public UIMotionEffect {
public:
    static std::shared_ptr<UIInterpolatingMotionEffect> initWithKeyPath(std::string keyPath, UIInterpolatingMotionEffectType type);
    UIInterpolatingMotionEffect(std::string keyPath, UIInterpolatingMotionEffectType type);

    const std::string& keyPath() const { return m_keyPath; }
    UIInterpolatingMotionEffectType type() const { return m_type; }
    double minimumRelativeValue() const { return m_minimumRelativeValue; }
    void setMinimumRelativeValue(double value) { m_minimumRelativeValue = value; }
    double maximumRelativeValue() const { return m_maximumRelativeValue; }
    void setMaximumRelativeValue(double value) { m_maximumRelativeValue = value; }

private:
    std::string m_keyPath;
    UIInterpolatingMotionEffectType m_type;
    // Both ends start at 0, so the range has no width until a caller sets one.
    double m_minimumRelativeValue { 0 };
    double m_maximumRelativeValue { 0 };
};
