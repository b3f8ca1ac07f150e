#pragma once

class CAAnimation;

// Told when an animation starts and when it stops; finished is false when it was removed
// before its end. An animation holds its delegate strongly, as the platform does.
class CAAnimationDelegate {
public:
    virtual ~CAAnimationDelegate() = default;
    virtual void animationDidStart(CAAnimation&) { }
    virtual void animationDidStop(CAAnimation&, bool) { }
};
