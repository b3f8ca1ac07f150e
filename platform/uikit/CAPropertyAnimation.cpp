/*
 * Writes a subclass's animated value over a layer property, or adds it to what the layer already
 * shows there.
 */
#include "CAPropertyAnimation.h"

#include "CALayer.h"

void CAPropertyAnimation::applyTo(CALayer& presentation, double elapsed) const
{
    auto progress = progressAt(elapsed);
    if (!progress)
        return;
    // Read before the write, so additive animations on one path stack.
    CAValue underlying = presentation.valueForKeyPath(m_keyPath);
    CAValue value = valueAtProgress(*progress, underlying);
    if (value.isEmpty())
        return;
    presentation.setValueForKeyPath(m_keyPath, m_additive ? CAValue::add(underlying, value) : value);
}
