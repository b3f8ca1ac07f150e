#include "UIKeyboard.h"

#include "UIResponder.h"
#include "UIScreen.h"

UIKeyboard& UIKeyboard::shared()
{
    static UIKeyboard* keyboard = new UIKeyboard;
    return *keyboard;
}

CGRect UIKeyboard::frame() const
{
    const UIScreen& screen = UIScreen::mainScreen();
    CGFloat height = kKeysHeight + screen.safeAreaInsets(false).bottom;
    CGRect bounds = screen.bounds();
    return CGRectMake(0, bounds.size.height - height, bounds.size.width, height);
}

CGRect UIKeyboard::hiddenFrame() const
{
    CGRect shown = frame();
    return CGRectOffset(shown, 0, shown.size.height);
}

void UIKeyboard::firstResponderChanged(UIResponder*, UIResponder* current)
{
    m_visible = current && current->acceptsKeyboardInput();
}
