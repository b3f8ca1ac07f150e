/*
 * Fills in the missing ends of a from-to animation, then interpolates between them.
 */
#include "CABasicAnimation.h"

std::shared_ptr<CABasicAnimation> CABasicAnimation::animationWithKeyPath(const std::string& keyPath)
{
    auto animation = std::make_shared<CABasicAnimation>();
    animation->setKeyPath(keyPath);
    return animation;
}

CAValue CABasicAnimation::valueAtProgress(double progress, const CAValue& underlying) const
{
    CAValue from = m_fromValue;
    CAValue to = m_toValue;
    if (from.isEmpty() && to.isEmpty()) {
        from = underlying;
        to = m_byValue.isEmpty() ? underlying : CAValue::add(underlying, m_byValue);
    } else if (from.isEmpty()) {
        from = underlying;
    } else if (to.isEmpty()) {
        // The by value counts only when there is no to value: from 10 by 5 ends at 15.
        to = m_byValue.isEmpty() ? underlying : CAValue::add(from, m_byValue);
    }
    return CAValue::interpolate(from, to, progress);
}
