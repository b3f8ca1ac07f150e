#pragma once

#include "UIView.h"

#include <memory>

class UIVisualEffect;

// Applies an effect to what lies behind it (drawn by the renderer); subviews go into its
// content view, which fills it.
class UIVisualEffectView : public UIView {
public:
    static std::shared_ptr<UIVisualEffectView> initWithEffect(std::shared_ptr<UIVisualEffect> effect);
    explicit UIVisualEffectView(std::shared_ptr<UIVisualEffect> effect = nullptr);

    const std::shared_ptr<UIVisualEffect>& effect() const { return m_effect; }
    void setEffect(std::shared_ptr<UIVisualEffect> effect);
    const std::shared_ptr<UIView>& contentView() const { return m_contentView; }

    void layoutSubviews() override;

private:
    std::shared_ptr<UIVisualEffect> m_effect;
    std::shared_ptr<UIView> m_contentView;
};
