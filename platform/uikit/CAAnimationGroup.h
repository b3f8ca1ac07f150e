#pragma once

#include "CAAnimation.h"

#include <memory>
#include <vector>

// Runs its animations on the group's own time line; a member's beginTime is relative to the
// group's start.
class CAAnimationGroup : public CAAnimation {
public:
    static std::shared_ptr<CAAnimationGroup> animation() { return std::make_shared<CAAnimationGroup>(); }

    const std::vector<std::shared_ptr<CAAnimation>>& animations() const { return m_animations; }
    void setAnimations(std::vector<std::shared_ptr<CAAnimation>> animations) { m_animations = std::move(animations); }

    void applyTo(CALayer& presentation, double elapsed) const override;

private:
    std::vector<std::shared_ptr<CAAnimation>> m_animations;
};
