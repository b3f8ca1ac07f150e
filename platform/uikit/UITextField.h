/*
 * Declares a one-line text input that keeps its string apart from the label that shows it, so the
 * label can hold dots or a placeholder while text() still returns the real content. A tap or a
 * call gives the field first-responder status, after which keyboard input arrives through
 * insertText and deleteBackward. The delegate is consulted about typed changes, whereas setText is
 * the path for code and skips that question. The delegate is held weakly and may vanish between
 * two calls.
 */
#pragma once

#include "UIControl.h"
#include "UITextFieldDelegate.h"
#include "graphics/NSParagraphStyle.h"

#include <memory>
#include <optional>
#include <string>

// Forward declarations are enough here because the class only holds shared pointers to these
// types; code that calls into a font or label needs its full header.
class UIFont;
class UILabel;

// The numbers are written out because they match UIKit's raw values; append rather than renumber.
enum class UIKeyboardType {
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    DecimalPad = 8,
};

enum class UIReturnKeyType { Default = 0, Go = 1, Google = 2, Join = 3, Next = 4, Route = 5, Search = 6, Send = 7, Yahoo = 8, Done = 9 };
enum class UITextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };

// An inline variable has one definition across the program, so including this header in many files
// neither clashes at link time nor creates separate strings.
inline const std::string UITextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline const std::string UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";
inline const std::string UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

// One line of editable text. Typing arrives through the first-responder chain (insertText,
// deleteBackward) and asks the delegate before every change; the caret is at the end.
class UITextField : public UIControl {
public:
    // Views should live in a shared_ptr: UIView obtains itself through weak_from_this, for example
    // in hitTest, and that yields null for an object on the stack.
    static std::shared_ptr<UITextField> make(const CGRect& frame = CGRectZero) { return std::make_shared<UITextField>(frame); }
    explicit UITextField(const CGRect& frame = CGRectZero);

    // Returns a reference to the member, so copy it before calling anything that may edit the
    // field.
    const std::string& text() const { return m_text; }
    // Set by code: no delegate question, no editing-changed event.
    void setText(std::string text);
    const std::optional<std::string>& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::optional<std::string> placeholder);
    const std::shared_ptr<UIFont>& font() const { return m_font; }
    void setFont(std::shared_ptr<UIFont> font);
    const std::shared_ptr<UIColor>& textColor() const { return m_textColor; }
    void setTextColor(std::shared_ptr<UIColor> color);
    NSTextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSTextAlignment alignment);
    UIKeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(UIKeyboardType type) { m_keyboardType = type; }
    UIReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(UIReturnKeyType type) { m_returnKeyType = type; }
    bool isSecureTextEntry() const { return m_secureTextEntry; }
    void setSecureTextEntry(bool secure);
    UITextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(UITextBorderStyle style);
    bool isEditing() const { return m_editing; }
    std::shared_ptr<UITextFieldDelegate> delegate() const { return m_delegate.lock(); }
    // The caller must own the delegate elsewhere; a temporary passed here is gone once its last
    // shared_ptr goes.
    void setDelegate(const std::shared_ptr<UITextFieldDelegate>& delegate) { m_delegate = delegate; }
    // What is on screen: the text (dots when secure), else the placeholder.
    const std::shared_ptr<UILabel>& displayLabel() const { return m_displayLabel; }

    // A disabled field refuses focus, but this is only a test: it does not end editing that is
    // already under way.
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    bool acceptsKeyboardInput() const override { return true; }
    // A newline is the return key.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool canPerformAction(const std::string& action, NSObject* sender) const override;
    // A tap on the field starts editing.
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    void replace(NSRange range, const std::string& replacement);
    void updateDisplay();
    UIEdgeInsets textInsets() const;

    std::string m_text;
    std::optional<std::string> m_placeholder;
    std::shared_ptr<UIFont> m_font;
    std::shared_ptr<UIColor> m_textColor;
    NSTextAlignment m_textAlignment { NSTextAlignment::Natural };
    UIKeyboardType m_keyboardType { UIKeyboardType::Default };
    UIReturnKeyType m_returnKeyType { UIReturnKeyType::Default };
    bool m_secureTextEntry { false };
    UITextBorderStyle m_borderStyle { UITextBorderStyle::None };
    bool m_editing { false };
    // Weak because a delegate often owns the field, directly or through a view tree, and a strong
    // pointer back would keep both alive.
    std::weak_ptr<UITextFieldDelegate> m_delegate;
    std::shared_ptr<UILabel> m_displayLabel;
};
