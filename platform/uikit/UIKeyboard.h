#pragma once

#include "graphics/CGGeometry.h"

class UIResponder;

// The on-screen keyboard: up while a responder that takes typed text is first responder.
class UIKeyboard {
public:
    static constexpr double kAnimationDuration = 0.25;
    // The platform's keyboard animation curve, passed on as the notifications do.
    static constexpr int kAnimationCurve = 7;
    static constexpr CGFloat kKeysHeight = 216;

    static UIKeyboard& shared();

    bool isVisible() const { return m_visible; }
    // In screen coordinates: the keys plus the home indicator's strip, at the bottom.
    CGRect frame() const;
    CGRect hiddenFrame() const;

    void firstResponderChanged(UIResponder* previous, UIResponder* current);

private:
    UIKeyboard() = default;

    bool m_visible { false };
};
