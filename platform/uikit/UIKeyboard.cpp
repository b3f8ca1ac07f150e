/*
 * Tells the rest of the program when the keyboard comes up or goes down. firstResponderChanged
 * turns a change of first responder into pairs of notifications, and m_visible remembers between
 * calls whether the keyboard is up. The rectangles sent are computed from the main screen on each
 * call and packed as objects, which frameFromUserInfo unpacks for observers.
 */
#include "UIKeyboard.h"

#include "UIResponder.h"
#include "UIScreen.h"
#include "foundation/NSNotificationCenter.h"

UIKeyboard& UIKeyboard::shared()
{
    static UIKeyboard* keyboard = new UIKeyboard;
    return *keyboard;
}

CGRect UIKeyboard::frame() const
{
    const UIScreen& screen = UIScreen::mainScreen();
    // With a bottom inset of 34 the height is 216 + 34 = 250, so on a screen 844 high the frame
    // starts at y = 594.
    CGFloat height = kKeysHeight + screen.safeAreaInsets(false).bottom;
    CGRect bounds = screen.bounds();
    return CGRectMake(0, bounds.size.height - height, bounds.size.width, height);
}

CGRect UIKeyboard::hiddenFrame() const
{
    CGRect shown = frame();
    return CGRectOffset(shown, 0, shown.size.height);
}

Value UIKeyboard::valueWithRect(const CGRect& rect)
{
    return Value { { "x", rect.origin.x }, { "y", rect.origin.y }, { "width", rect.size.width }, { "height", rect.size.height } };
}

CGRect UIKeyboard::frameFromUserInfo(const Value& userInfo, const std::string& key)
{
    if (!userInfo.is_object() || !userInfo.contains(key))
        return CGRectZero;
    const Value& frame = userInfo[key];
    // A missing or non-numeric side reads as 0, so a damaged frame yields a rectangle instead of
    // an exception.
    auto number = [&frame](const char* name) {
        return frame.is_object() && frame.contains(name) && frame[name].is_number() ? frame[name].get<double>() : 0.0;
    };
    return CGRectMake(number("x"), number("y"), number("width"), number("height"));
}

void UIKeyboard::post(const std::string& name, const CGRect& begin, const CGRect& end) const
{
    Value userInfo {
        { UIKeyboardFrameBeginUserInfoKey, valueWithRect(begin) },
        { UIKeyboardFrameEndUserInfoKey, valueWithRect(end) },
        { UIKeyboardAnimationDurationUserInfoKey, kAnimationDuration },
        { UIKeyboardAnimationCurveUserInfoKey, kAnimationCurve },
        { UIKeyboardIsLocalUserInfoKey, true },
    };
    NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(userInfo));
}

void UIKeyboard::firstResponderChanged(UIResponder*, UIResponder* current)
{
    if (current && current->acceptsKeyboardInput()) {
        // Read before m_visible is set: a keyboard already up begins and ends at the same frame,
        // and one coming up begins below the screen.
        CGRect begin = m_visible ? frame() : hiddenFrame();
        m_visible = true;
        post(UIKeyboardWillShowNotification, begin, frame());
        post(UIKeyboardDidShowNotification, begin, frame());
    } else if (m_visible) {
        m_visible = false;
        post(UIKeyboardWillHideNotification, frame(), hiddenFrame());
        post(UIKeyboardDidHideNotification, frame(), hiddenFrame());
    }
}
