#pragma once

#include "CAPropertyAnimation.h"

#include <memory>
#include <vector>

inline const std::string kCAAnimationLinear = "linear";
inline const std::string kCAAnimationDiscrete = "discrete";
inline const std::string kCAAnimationPaced = "paced";
inline const std::string kCAAnimationCubic = "cubic";
inline const std::string kCAAnimationCubicPaced = "cubicPaced";

// Through a list of values. keyTimes (fractions of the duration, one per value) place them;
// without a matching list they are evenly spaced. Paced and cubic modes are run as linear.
class CAKeyframeAnimation : public CAPropertyAnimation {
public:
    static std::shared_ptr<CAKeyframeAnimation> animationWithKeyPath(const std::string& keyPath);

    const std::vector<CAValue>& values() const { return m_values; }
    void setValues(std::vector<CAValue> values) { m_values = std::move(values); }
    const std::vector<double>& keyTimes() const { return m_keyTimes; }
    void setKeyTimes(std::vector<double> keyTimes) { m_keyTimes = std::move(keyTimes); }
    // One per segment between values; a missing one is linear.
    const std::vector<std::shared_ptr<CAMediaTimingFunction>>& timingFunctions() const { return m_timingFunctions; }
    void setTimingFunctions(std::vector<std::shared_ptr<CAMediaTimingFunction>> functions) { m_timingFunctions = std::move(functions); }
    const std::string& calculationMode() const { return m_calculationMode; }
    void setCalculationMode(std::string mode) { m_calculationMode = std::move(mode); }

protected:
    CAValue valueAtProgress(double progress, const CAValue& underlying) const override;

private:
    double keyTime(std::size_t index) const;

    std::vector<CAValue> m_values;
    std::vector<double> m_keyTimes;
    std::vector<std::shared_ptr<CAMediaTimingFunction>> m_timingFunctions;
    std::string m_calculationMode { kCAAnimationLinear };
};
