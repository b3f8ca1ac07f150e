#pragma once

#include "uikit/UIButton.h"

#include <memory>

// The HUD's optional action button: a pill outlined in its title colour. It takes no room
// until it has a title and someone to send its taps to.
class QVWProgressHUDRoundedButton : public UIButton {
public:
    static std::shared_ptr<QVWProgressHUDRoundedButton> make() { return std::make_shared<QVWProgressHUDRoundedButton>(); }
    QVWProgressHUDRoundedButton();

    void setTitleColor(std::shared_ptr<UIColor> color, UIControlState state);
    void setHighlighted(bool highlighted) override;

    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;
};
