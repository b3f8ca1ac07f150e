#pragma once

#include "uikit/UIButton.h"

#include <memory>

// A capsule button that turns a fixed half-transparent light blue while disabled. Its look
// is taken from how it was set up: call awakeFromNib once the frame and the background colour
// are in place.
class CornerButton : public UIButton {
public:
    static std::shared_ptr<CornerButton> make(const CGRect& frame = CGRectZero) { return std::make_shared<CornerButton>(frame); }
    explicit CornerButton(const CGRect& frame = CGRectZero) : UIButton(frame, UIButtonType::Custom) { }

    // Rounds the ends and keeps the current background as the enabled colour.
    void awakeFromNib();

    const std::shared_ptr<UIColor>& enableColor() const { return m_enableColor; }
    void setEnableColor(std::shared_ptr<UIColor> color) { m_enableColor = std::move(color); }

    void setEnabled(bool enabled) override;

private:
    std::shared_ptr<UIColor> m_enableColor;
};
