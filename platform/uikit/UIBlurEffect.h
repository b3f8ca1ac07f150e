#pragma once

#include "UIVisualEffect.h"

#include <memory>

// Blur styles by the platform's numbers; other numbers are kept as they come.
enum class UIBlurEffectStyle {
    ExtraLight = 0,
    Light = 1,
    Dark = 2,
    Regular = 4,
    Prominent = 5,
    SystemUltraThinMaterial = 6,
    SystemThinMaterial = 7,
    SystemMaterial = 8,
    SystemThickMaterial = 9,
    SystemChromeMaterial = 10,
};

// Blurs what lies behind, tinted by the style.
class UIBlurEffect : public UIVisualEffect {
public:
    static std::shared_ptr<UIBlurEffect> effectWithStyle(UIBlurEffectStyle style) { return std::make_shared<UIBlurEffect>(style); }
    explicit UIBlurEffect(UIBlurEffectStyle style) : m_style(style) { }

    UIBlurEffectStyle style() const { return m_style; }

private:
    UIBlurEffectStyle m_style;
};
