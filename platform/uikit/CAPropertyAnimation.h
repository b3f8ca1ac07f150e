#pragma once

#include "CAAnimation.h"
#include "CAValue.h"

#include <string>

// An animation of one layer property, named by key path ("opacity", "position.y",
// "transform.scale", "colors", "strokeEnd" ...).
class CAPropertyAnimation : public CAAnimation {
public:
    const std::string& keyPath() const { return m_keyPath; }
    void setKeyPath(std::string keyPath) { m_keyPath = std::move(keyPath); }
    // Adds the animated value to the model value instead of replacing it.
    bool isAdditive() const { return m_additive; }
    void setAdditive(bool additive) { m_additive = additive; }

    void applyTo(CALayer& presentation, double elapsed) const override;

protected:
    // The value at a progress; underlying is what the layer shows without this animation.
    virtual CAValue valueAtProgress(double progress, const CAValue& underlying) const = 0;

private:
    std::string m_keyPath;
    bool m_additive { false };
};
