/*
 * Shows and edits one line of text through a label. Setters store a value and, if it changed,
 * refresh the label or the layout. Typed input takes another path: insertText() and
 * deleteBackward() work while the field is editing and go through replace(), which asks the
 * delegate, changes the text and then announces it. Becoming and resigning first responder switch
 * m_editing and announce this in the same order: delegate, control event, notification.
 */
#include "UITextField.h"

#include "SetIfChanged.h"
#include "UILabel.h"
#include "UITouch.h"
#include "foundation/NSNotificationCenter.h"
#include "foundation/NSString.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"

#include <algorithm>

namespace {

constexpr CGFloat kDefaultFieldFontSize = 17;
constexpr CGFloat kBorderInset = 7;

// Counts composed characters instead of bytes, so an accented letter stored in several bytes shows
// as one dot.
std::string secureDots(const std::string& text)
{
    std::string dots;
    for (std::size_t i = 0, count = composedCharacterSequences(text).size(); i < count; ++i)
        dots += "\u2022";
    return dots;
}

} // namespace

UITextField::UITextField(const CGRect& frame)
    : UIControl(frame)
    , m_font(UIFont::systemFontOfSize(kDefaultFieldFontSize))
    , m_textColor(UIColor::blackColor())
    , m_displayLabel(UILabel::make())
{
    addSubview(m_displayLabel);
    setContentVerticalAlignment(UIControlContentVerticalAlignment::Center);
    updateDisplay();
}

// Text set from code neither asks the delegate nor sends an editing event; that is left to
// replace().
void UITextField::setText(std::string text)
{
    if (setIfChanged(m_text, std::move(text)))
        updateDisplay();
}

void UITextField::setPlaceholder(std::optional<std::string> placeholder)
{
    if (setIfChanged(m_placeholder, std::move(placeholder)))
        updateDisplay();
}

void UITextField::setFont(std::shared_ptr<UIFont> font)
{
    // Null brings back the default font, so sizeThatFits() can use m_font without a check.
    if (setIfChanged(m_font, font ? std::move(font) : UIFont::systemFontOfSize(kDefaultFieldFontSize)))
        updateDisplay();
}

void UITextField::setTextColor(std::shared_ptr<UIColor> color)
{
    if (setIfChanged(m_textColor, color ? std::move(color) : UIColor::blackColor()))
        updateDisplay();
}

void UITextField::setTextAlignment(NSTextAlignment alignment)
{
    if (setIfChanged(m_textAlignment, alignment))
        updateDisplay();
}

void UITextField::setSecureTextEntry(bool secure)
{
    if (setIfChanged(m_secureTextEntry, secure))
        updateDisplay();
}

void UITextField::setBorderStyle(UITextBorderStyle style)
{
    if (setIfChanged(m_borderStyle, style))
        setNeedsLayout();
}

UIEdgeInsets UITextField::textInsets() const
{
    // The border takes room at the sides alone: a field 100 wide leaves 86 for the label.
    return m_borderStyle == UITextBorderStyle::None ? UIEdgeInsetsZero : UIEdgeInsets { 0, kBorderInset, 0, kBorderInset };
}

// Pushes the whole state to the label at once, so each setter can call it without knowing what the
// others changed. An empty text shows the placeholder in grey, and as plain text even in a secure
// field.
void UITextField::updateDisplay()
{
    bool empty = m_text.empty();
    m_displayLabel->setFont(m_font);
    m_displayLabel->setTextAlignment(m_textAlignment);
    if (empty) {
        m_displayLabel->setText(m_placeholder);
        m_displayLabel->setTextColor(UIColor::colorWithWhite(0.7, 1));
    } else {
        m_displayLabel->setText(m_secureTextEntry ? secureDots(m_text) : m_text);
        m_displayLabel->setTextColor(m_textColor);
    }
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void UITextField::layoutSubviews()
{
    m_displayLabel->setFrame(UIEdgeInsetsInsetRect(bounds(), textInsets()));
}

CGSize UITextField::sizeThatFits(CGSize) const
{
    CGSize label = m_displayLabel->sizeThatFits(CGSizeZero);
    UIEdgeInsets insets = textInsets();
    // A label 50 wide in a bordered field gives 50 + 7 + 7 = 64. The height is at least one line
    // of the font, so a field with neither text nor placeholder does not collapse.
    return { label.width + insets.left + insets.right, std::max(label.height, m_font->lineHeight()) };
}

CGSize UITextField::intrinsicContentSize() const
{
    return sizeThatFits(CGSizeZero);
}

bool UITextField::becomeFirstResponder()
{
    // A field that already has the focus succeeds here, without asking the delegate a second time.
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Asked last, so the delegate is not consulted about a field that could not take the focus
    // anyway.
    if (auto delegate = m_delegate.lock(); delegate && !delegate->textFieldShouldBeginEditing(*this))
        return false;
    return UIControl::becomeFirstResponder();
}

bool UITextField::canResignFirstResponder() const
{
    auto delegate = m_delegate.lock();
    // The delegate takes a non-const field, hence the cast in this const query. Without a delegate
    // the field may always resign.
    return !delegate || delegate->textFieldShouldEndEditing(const_cast<UITextField&>(*this));
}

void UITextField::didBecomeFirstResponder()
{
    // Set before the callbacks, so that text a delegate inserts from them is accepted.
    m_editing = true;
    if (auto delegate = m_delegate.lock())
        delegate->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidBeginEditingNotification, this);
}

void UITextField::didResignFirstResponder()
{
    // Cleared before the callbacks, so insertText() and deleteBackward() do nothing when called
    // from them.
    m_editing = false;
    if (auto delegate = m_delegate.lock())
        delegate->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidEndEditingNotification, this);
}

void UITextField::replace(NSRange range, const std::string& replacement)
{
    // The delegate or an event handler may release the field, and the code below still uses it.
    // Locking the weak pointer gives null instead of throwing when no shared_ptr owns the field.
    auto keep = weak_from_this().lock();
    // A refusal leaves the text as it was and sends neither event nor notification.
    if (auto delegate = m_delegate.lock(); delegate && !delegate->textField(*this, range, replacement))
        return;
    m_text = stringByReplacingCharactersInRange(m_text, range, replacement);
    updateDisplay();
    sendActionsForControlEvents(UIControlEventEditingChanged);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification, this);
}

void UITextField::insertText(const std::string& text)
{
    if (!m_editing)
        return;
    // A lone newline is the return key: it is never added to the text, and the delegate decides
    // whether the exit event is sent. A newline inside a longer string is not caught here and goes
    // on to replace().
    if (text == "\n") {
        auto keep = weak_from_this().lock();
        auto delegate = m_delegate.lock();
        if (!delegate || delegate->textFieldShouldReturn(*this))
            sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
        return;
    }
    // Typing appends at the end. Ranges count UTF-16 units, so after "abc" the range is (3, 0).
    replace(NSMakeRange(utf16Length(m_text), 0), text);
}

void UITextField::deleteBackward()
{
    if (!m_editing)
        return;
    std::size_t length = utf16Length(m_text);
    auto characters = composedCharacterSequences(m_text);
    // Removes a whole composed character, not one unit: for an a followed by an emoji of two
    // UTF-16 units, the length is 3, last is 2 and the range is (1, 2).
    std::size_t last = characters.empty() ? 0 : utf16Length(characters.back());
    // An empty field still asks, with an empty range: the platform does, and code-entry
    // views step back on it.
    replace(NSMakeRange(length - last, last), "");
}

bool UITextField::canPerformAction(const std::string& action, NSObject*) const
{
    bool hasText = !m_text.empty();
    // A secure field gives out no text to the pasteboard, though its text can still be selected.
    if (action == "cut:" || action == "copy:")
        return hasText && !m_secureTextEntry;
    if (action == "select:" || action == "selectAll:")
        return hasText;
    if (action == "paste:")
        return m_editing;
    return false;
}

void UITextField::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    // Worked out before the base class handles the touch, as actions sent from there may move the
    // field. The enabled state is read afterwards, so an action that disables the field also keeps
    // it from taking the focus.
    bool inside = !touches.empty() && CGRectContainsPoint(bounds(), touches.front()->locationInView(this));
    UIControl::touchesEnded(touches, event);
    if (inside && isEnabled())
        becomeFirstResponder();
}
