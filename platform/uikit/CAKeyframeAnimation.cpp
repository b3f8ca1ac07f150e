/*
 * Finds the pair of keyframes around a progress value and interpolates between them, or holds
 * single values in discrete mode. keyTime places the values for both modes.
 */
#include "CAKeyframeAnimation.h"

#include <algorithm>

std::shared_ptr<CAKeyframeAnimation> CAKeyframeAnimation::animationWithKeyPath(const std::string& keyPath)
{
    auto animation = std::make_shared<CAKeyframeAnimation>();
    animation->setKeyPath(keyPath);
    return animation;
}

double CAKeyframeAnimation::keyTime(std::size_t index) const
{
    // Key times count only when there is one per value; otherwise 3 values sit at 0, 0.5 and 1.
    if (m_keyTimes.size() == m_values.size())
        return m_keyTimes[index];
    return m_values.size() < 2 ? 0 : static_cast<double>(index) / static_cast<double>(m_values.size() - 1);
}

CAValue CAKeyframeAnimation::valueAtProgress(double progress, const CAValue& underlying) const
{
    if (m_values.empty())
        return underlying;
    if (m_values.size() == 1)
        return m_values.front();
    std::size_t last = m_values.size() - 1;
    if (m_calculationMode == kCAAnimationDiscrete) {
        std::size_t index = 0;
        // Holds a value until the next key time: among 3 even values, 0.6 gives index 1.
        while (index < last && progress >= keyTime(index + 1))
            ++index;
        return m_values[index];
    }
    if (progress <= keyTime(0))
        return m_values.front();
    if (progress >= keyTime(last))
        return m_values.back();
    std::size_t segment = 0;
    while (segment + 1 < last && progress >= keyTime(segment + 1))
        ++segment;
    double start = keyTime(segment), end = keyTime(segment + 1);
    // Among 3 even values, 0.75 lies in segment 1 at (0.75 - 0.5) / 0.5 = 0.5.
    double local = end > start ? (progress - start) / (end - start) : 1;
    if (segment < m_timingFunctions.size() && m_timingFunctions[segment])
        local = m_timingFunctions[segment]->evaluate(local);
    return CAValue::interpolate(m_values[segment], m_values[segment + 1], std::clamp(local, 0.0, 1.0));
}
