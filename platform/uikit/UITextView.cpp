/*
 * Stores text and style and pushes them into a single label that draws and measures. Changes of
 * content or style go through textDidChange, which refreshes the label and requests layout. Typed
 * input runs from insertText or deleteBackward into replace, which asks the delegate, edits the
 * string, refreshes, and then reports the change. Input counts only while m_editing is set, from
 * gaining first-responder status while editable until losing it.
 */
#include "UITextView.h"

#include "SetIfChanged.h"
#include "UILabel.h"
#include "UITouch.h"
#include "foundation/NSString.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"

#include <algorithm>

namespace {

constexpr CGFloat kDefaultTextViewFontSize = 12;

} // namespace

UITextView::UITextView(const CGRect& frame)
    : UIView(frame)
    , m_font(UIFont::systemFontOfSize(kDefaultTextViewFontSize))
    , m_textColor(UIColor::blackColor())
    , m_label(UILabel::make())
{
    // Zero means no limit on lines, which word wrapping needs to show the full text.
    m_label->setNumberOfLines(0);
    m_label->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
    addSubview(m_label);
    textDidChange();
}

void UITextView::textDidChange()
{
    if (m_attributedText) {
        // Font and colour go in before the text in both branches, so the label already has its
        // defaults when the text arrives.
        m_label->setFont(m_font);
        m_label->setTextColor(m_textColor);
        m_label->setAttributedText(m_attributedText);
    } else {
        m_label->setFont(m_font);
        m_label->setTextColor(m_textColor);
        m_label->setTextAlignment(m_textAlignment);
        m_label->setText(m_text);
    }
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void UITextView::setText(std::string text)
{
    if (!setIfChanged(m_text, std::move(text)))
        return;
    // A leftover attributed string would win in textDidChange and keep showing the old content.
    m_attributedText.reset();
    textDidChange();
}

std::shared_ptr<NSAttributedString> UITextView::attributedText() const
{
    return m_label->attributedText();
}

void UITextView::setAttributedText(std::shared_ptr<NSAttributedString> text)
{
    m_attributedText = std::move(text);
    // Keeps the plain string in step, since editing and text() work from it. Null empties the text
    // and returns the view to the plain branch.
    m_text = m_attributedText ? m_attributedText->string() : std::string();
    textDidChange();
}

void UITextView::setFont(std::shared_ptr<UIFont> font)
{
    // Null selects the default font, so the label is not handed a null one through this setter.
    if (setIfChanged(m_font, font ? std::move(font) : UIFont::systemFontOfSize(kDefaultTextViewFontSize)))
        textDidChange();
}

void UITextView::setTextColor(std::shared_ptr<UIColor> color)
{
    if (setIfChanged(m_textColor, color ? std::move(color) : UIColor::blackColor()))
        textDidChange();
}

void UITextView::setTextAlignment(NSTextAlignment alignment)
{
    if (setIfChanged(m_textAlignment, alignment))
        textDidChange();
}

void UITextView::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

void UITextView::setScrollEnabled(bool enabled)
{
    if (setIfChanged(m_scrollEnabled, enabled))
        invalidateIntrinsicContentSize();
}

void UITextView::setTextContainerInset(const UIEdgeInsets& inset)
{
    if (!setIfChanged(m_textContainerInset, inset))
        return;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

CGSize UITextView::sizeThatFits(CGSize size) const
{
    CGFloat width = size.width > 0 ? size.width : bounds().size.width;
    // With width 100, insets of 8 above and below and none at the sides, text 30 high gives 100 by
    // 46. The clamp covers insets wider than the view.
    CGFloat textWidth = std::max<CGFloat>(0, width - m_textContainerInset.left - m_textContainerInset.right);
    CGSize text = m_label->sizeThatFits({ textWidth, 0 });
    return { width, text.height + m_textContainerInset.top + m_textContainerInset.bottom };
}

CGSize UITextView::contentSize() const
{
    return sizeThatFits({ bounds().size.width, 0 });
}

CGSize UITextView::intrinsicContentSize() const
{
    return { UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric };
}

CGFloat UITextView::intrinsicHeightForWidth(CGFloat width) const
{
    // Without scrolling the view grows with its text, as the platform's does.
    if (m_scrollEnabled)
        return UIViewNoIntrinsicMetric;
    return sizeThatFits({ width, 0 }).height;
}

void UITextView::layoutSubviews()
{
    CGRect inner = UIEdgeInsetsInsetRect(bounds(), m_textContainerInset);
    CGSize text = m_label->sizeThatFits({ inner.size.width, 0 });
    // The label takes the height of its text, not of the inset area, so short text leaves free
    // space below it.
    m_label->setFrame(CGRectMake(inner.origin.x, inner.origin.y, inner.size.width, text.height));
}

bool UITextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // A view that is only selectable skips the question, because gaining focus will not start
    // editing there.
    if (auto delegate = m_delegate.lock(); m_editable && delegate && !delegate->textViewShouldBeginEditing(*this))
        return false;
    return UIView::becomeFirstResponder();
}

bool UITextView::canResignFirstResponder() const
{
    auto delegate = m_delegate.lock();
    // The cast is needed because this query is const while the delegate takes a mutable view.
    return !m_editing || !delegate || delegate->textViewShouldEndEditing(const_cast<UITextView&>(*this));
}

void UITextView::didBecomeFirstResponder()
{
    if (!m_editable)
        return;
    // Set before the delegate is told, so that isEditing() is already true and text inserted from
    // the callback is accepted.
    m_editing = true;
    if (auto delegate = m_delegate.lock())
        delegate->textViewDidBeginEditing(*this);
}

void UITextView::didResignFirstResponder()
{
    // Tests m_editing rather than m_editable, so setEditable(false) during editing still produces
    // the end callback.
    if (!m_editing)
        return;
    m_editing = false;
    if (auto delegate = m_delegate.lock())
        delegate->textViewDidEndEditing(*this);
}

void UITextView::replace(NSRange range, const std::string& replacement)
{
    // Delegate code may release the last outside reference to this view; the local pointers keep
    // both objects alive until the final callback.
    auto keep = weak_from_this().lock();
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->textView(*this, range, replacement))
        return;
    m_text = stringByReplacingCharactersInRange(m_text, range, replacement);
    m_attributedText.reset();
    textDidChange();
    if (delegate)
        delegate->textViewDidChange(*this);
}

void UITextView::insertText(const std::string& text)
{
    if (m_editing)
        replace(NSMakeRange(utf16Length(m_text), 0), text);
}

void UITextView::deleteBackward()
{
    if (!m_editing)
        return;
    auto characters = composedCharacterSequences(m_text);
    std::size_t last = characters.empty() ? 0 : utf16Length(characters.back());
    // Removes one composed character, counted in UTF-16 units. For the letter a followed by an
    // emoji of two units, the length is 3 and last is 2, so the range starts at 1. Empty text
    // gives an empty range at 0.
    replace(NSMakeRange(utf16Length(m_text) - last, last), "");
}

void UITextView::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    // Only a lift inside the bounds starts editing; a finger that slid off is passed on to the
    // base class.
    if (m_editable && !touches.empty() && CGRectContainsPoint(bounds(), touches.front()->locationInView(this))) {
        becomeFirstResponder();
        return;
    }
    UIView::touchesEnded(touches, event);
}
