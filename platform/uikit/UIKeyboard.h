#pragma once

#include "foundation/Value.h"
#include "graphics/CGGeometry.h"

#include <string>

class UIResponder;

inline const std::string UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline const std::string UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline const std::string UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline const std::string UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
// Frames are {"x", "y", "width", "height"} objects in screen coordinates; frameFromUserInfo
// reads them back.
inline const std::string UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline const std::string UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline const std::string UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline const std::string UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";
inline const std::string UIKeyboardIsLocalUserInfoKey = "UIKeyboardIsLocalUserInfoKey";

// The on-screen keyboard: up while a responder that takes typed text is first responder. Each
// such responder becoming first posts will-show and did-show; the last one leaving posts
// will-hide and did-hide, on the default notification centre.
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

    static Value valueWithRect(const CGRect& rect);
    // CGRectZero when the key is missing or not a frame.
    static CGRect frameFromUserInfo(const Value& userInfo, const std::string& key);

private:
    UIKeyboard() = default;
    void post(const std::string& name, const CGRect& begin, const CGRect& end) const;

    bool m_visible { false };
};
