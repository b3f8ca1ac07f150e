/*
 * Declares a multi-line text view built from a plain string, an optional attributed string and one
 * label that shows whichever applies. Being first responder and editing are separate states: a
 * view that is selectable but not editable can take focus without accepting the keyboard. Height
 * follows width, so sizing goes through sizeThatFits and intrinsicHeightForWidth rather than a
 * fixed intrinsic size. The delegate is held weakly and is asked before typed changes, not before
 * those made through the setters.
 */
#pragma once

#include "UITextViewDelegate.h"
#include "UIView.h"
#include "graphics/NSAttributedString.h"
#include "graphics/NSParagraphStyle.h"

#include <memory>
#include <string>

class UIFont;
class UILabel;

// Multi-line text, editable or not, shown inside textContainerInset. Typing arrives through
// the first-responder chain and asks the delegate first; the caret is at the end.
class UITextView : public UIView {
public:
    static std::shared_ptr<UITextView> make(const CGRect& frame = CGRectZero) { return std::make_shared<UITextView>(frame); }
    explicit UITextView(const CGRect& frame = CGRectZero);

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    // The text as shown, with the view's font, colour and alignment where it has none.
    std::shared_ptr<NSAttributedString> attributedText() const;
    // Replaces the plain text as well; null clears both. It refreshes even when given the same
    // pointer again.
    void setAttributedText(std::shared_ptr<NSAttributedString> text);
    const std::shared_ptr<UIFont>& font() const { return m_font; }
    void setFont(std::shared_ptr<UIFont> font);
    const std::shared_ptr<UIColor>& textColor() const { return m_textColor; }
    void setTextColor(std::shared_ptr<UIColor> color);
    NSTextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSTextAlignment alignment);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    const UIEdgeInsets& textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(const UIEdgeInsets& inset);
    std::shared_ptr<UITextViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<UITextViewDelegate>& delegate) { m_delegate = delegate; }
    bool isEditing() const { return m_editing; }
    // The size the whole text takes at the current width, insets included.
    CGSize contentSize() const;
    // Direct changes to this label last only until the next refresh, which writes the view's own
    // font, colour and text over them.
    const std::shared_ptr<UILabel>& textLabel() const { return m_label; }

    bool canBecomeFirstResponder() const override { return m_editable || m_selectable; }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    bool acceptsKeyboardInput() const override { return m_editable; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    // Answers only when scrolling is off; otherwise the view reports no height of its own and its
    // size must come from elsewhere.
    CGFloat intrinsicHeightForWidth(CGFloat width) const override;
    void layoutSubviews() override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    void replace(NSRange range, const std::string& replacement);
    void textDidChange();

    std::string m_text;
    // Null while the text is plain. When set, m_text holds the same characters, and an edit drops
    // this object along with its styling.
    std::shared_ptr<NSAttributedString> m_attributedText;
    std::shared_ptr<UIFont> m_font;
    std::shared_ptr<UIColor> m_textColor;
    NSTextAlignment m_textAlignment { NSTextAlignment::Natural };
    bool m_editable { true };
    bool m_selectable { true };
    bool m_scrollEnabled { true };
    // True only between the begin and end callbacks, so it can be false while the view is first
    // responder.
    bool m_editing { false };
    // Order is top, left, bottom, right: 8 above and below, nothing at the sides.
    UIEdgeInsets m_textContainerInset { 8, 0, 8, 0 };
    std::weak_ptr<UITextViewDelegate> m_delegate;
    std::shared_ptr<UILabel> m_label;
};
