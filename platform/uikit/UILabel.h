#pragma once

#include "UIView.h"
#include "graphics/NSAttributedString.h"
#include "graphics/NSParagraphStyle.h"

#include <memory>
#include <optional>
#include <string>

class TextLayout;
class UIFont;

// Static text: plain text in one font and colour, or attributed text. Measures itself with
// the graphics layer's text layout; does not take touches unless told to. The layout drawn is
// kept from frame to frame until the text, its look or the bounds change.
class UILabel : public UIView {
public:
    static std::shared_ptr<UILabel> make(const CGRect& frame = CGRectZero) { return std::make_shared<UILabel>(frame); }
    explicit UILabel(const CGRect& frame = CGRectZero);
    ~UILabel() override;

    const std::optional<std::string>& text() const { return m_text; }
    void setText(std::optional<std::string> text);
    // The text as shown: the attributed text, or the plain text with the label's font,
    // colour, alignment and line breaking.
    std::shared_ptr<NSAttributedString> attributedText() const;
    // Also sets text to the string; the label's font, colour and alignment are kept for a
    // later plain text. The label keeps a copy: later changes to the string do not show.
    void setAttributedText(std::shared_ptr<NSAttributedString> text);
    const std::shared_ptr<UIFont>& font() const { return m_font; }
    void setFont(std::shared_ptr<UIFont> font);
    const std::shared_ptr<UIColor>& textColor() const { return m_textColor; }
    void setTextColor(std::shared_ptr<UIColor> color);
    NSTextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSTextAlignment alignment);
    // 0 means as many as needed.
    long numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(long lines);
    NSLineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(NSLineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    CGFloat minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(CGFloat factor);
    CGFloat preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(CGFloat width);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }

    // The font the text is drawn with in the current width: smaller than font() when the
    // label shrinks its text to fit.
    std::shared_ptr<UIFont> fontForDrawing() const;
    // Where the text goes within the bounds: vertically centred, at most numberOfLines.
    CGRect textRectForBounds(const CGRect& bounds, long numberOfLines) const;

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    CGFloat intrinsicHeightForWidth(CGFloat width) const override;
    void drawRect(CGContext& context, const CGRect& rect) override;

private:
    void textDidChange();
    // The look of the text changed, not its size.
    void appearanceDidChange();
    // The layout to draw in the current bounds, and where it goes.
    void layOutForDrawing();
    std::shared_ptr<NSAttributedString> textWithFont(const std::shared_ptr<UIFont>& font) const;
    CGSize measure(const std::shared_ptr<NSAttributedString>& text, CGFloat width) const;
    // As measure, before rounding up.
    CGSize unroundedSize(const std::shared_ptr<NSAttributedString>& text, CGFloat width) const;
    // A height of wrapped text cut to numberOfLines lines.
    CGFloat heightOfLinesShown(const NSAttributedString& text, CGFloat height) const;
    static CGRect textRect(const CGRect& bounds, CGSize measured, long numberOfLines);

    std::optional<std::string> m_text;
    std::shared_ptr<NSAttributedString> m_attributedText;
    std::shared_ptr<UIFont> m_font;
    std::shared_ptr<UIColor> m_textColor;
    NSTextAlignment m_textAlignment { NSTextAlignment::Natural };
    long m_numberOfLines { 1 };
    NSLineBreakMode m_lineBreakMode { NSLineBreakMode::ByTruncatingTail };
    bool m_adjustsFontSizeToFitWidth { false };
    CGFloat m_minimumScaleFactor { 0 };
    CGFloat m_preferredMaxLayoutWidth { 0 };
    bool m_enabled { true };
    bool m_highlighted { false };

    std::unique_ptr<TextLayout> m_drawnLayout;
    CGRect m_drawnBounds { CGRectZero };
    CGPoint m_drawnOrigin { CGPointZero };
};
