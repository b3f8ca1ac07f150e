/*
 * Builds the effect from a key path and an axis type, moving the string into place; the range
 * keeps its zero defaults.
 */
#include "UIInterpolatingMotionEffect.h"

std::shared_ptr<UIInterpolatingMotionEffect> UIInterpolatingMotionEffect::initWithKeyPath(std::string keyPath, UIInterpolatingMotionEffectType type)
{
    return std::make_shared<UIInterpolatingMotionEffect>(std::move(keyPath), type);
}

UIInterpolatingMotionEffect::UIInterpolatingMotionEffect(std::string keyPath, UIInterpolatingMotionEffectType type)
    : m_keyPath(std::move(keyPath)), m_type(type)
{
}
