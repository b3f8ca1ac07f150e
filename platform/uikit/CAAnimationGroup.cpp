/*
 * Plays a group by turning its paced progress into seconds and handing its members their own
 * elapsed time.
 */
#include "CAAnimationGroup.h"

void CAAnimationGroup::applyTo(CALayer& presentation, double elapsed) const
{
    auto progress = progressAt(elapsed);
    if (!progress)
        return;
    double local = *progress * effectiveDuration();
    for (const auto& animation : m_animations)
        if (animation)
            animation->applyTo(presentation, local - animation->beginTime());
}
