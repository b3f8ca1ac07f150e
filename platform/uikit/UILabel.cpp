/*
 * Measures and draws a label's text. The setters end in one of two notices: textDidChange when the
 * measured size may differ, appearanceDidChange when only the drawing does. Both drop the kept
 * layout, which drawRect builds again on demand through layOutForDrawing. Measuring and drawing
 * both take their string from textWithFont, so they agree on attributes, but measuring uses the
 * label's own font while drawing uses the possibly smaller one from fontForDrawing.
 */
#include "UILabel.h"

#include "SetIfChanged.h"
#include "graphics/NSMutableAttributedString.h"
#include "graphics/TextLayout.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"

#include <algorithm>
#include <cmath>

namespace {

// Stands for no limit where the layout asks for a finite width or height.
constexpr CGFloat kUnlimited = 1e7;
constexpr CGFloat kDefaultFontSize = 17;

} // namespace

// The font and colour are never null: they start with defaults here, and their setters replace
// null with the same defaults. Other methods use m_font without a check.
UILabel::UILabel(const CGRect& frame)
    : UIView(frame)
    , m_font(UIFont::systemFontOfSize(kDefaultFontSize))
    , m_textColor(UIColor::blackColor())
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

UILabel::~UILabel() = default;

void UILabel::textDidChange()
{
    invalidateIntrinsicContentSize();
    appearanceDidChange();
}

void UILabel::appearanceDidChange()
{
    m_drawnLayout.reset();
    setNeedsDisplay();
}

void UILabel::setText(std::optional<std::string> text)
{
    // The same string still goes through when attributed text is set, because its runs have to be
    // dropped.
    if (m_text == text && !m_attributedText)
        return;
    m_text = std::move(text);
    m_attributedText.reset();
    textDidChange();
}

void UILabel::setAttributedText(std::shared_ptr<NSAttributedString> text)
{
    // A mutable string changed after this call would otherwise change the kept layout's text.
    m_attributedText = text ? text->mutableCopy() : nullptr;
    // Keeps text() in step with the attributed string, so either getter can be used after either
    // setter.
    if (m_attributedText)
        m_text = m_attributedText->string();
    else
        m_text.reset();
    textDidChange();
}

// Builds the string to measure or draw, with the given font as the base. With no text at all it
// returns an empty string, not null.
std::shared_ptr<NSAttributedString> UILabel::textWithFont(const std::shared_ptr<UIFont>& font) const
{
    auto paragraph = std::make_shared<NSMutableParagraphStyle>();
    paragraph->setAlignment(m_textAlignment);
    paragraph->setLineBreakMode(m_lineBreakMode);
    NSAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = m_textColor;
    attributes.paragraphStyle = paragraph;
    if (!m_attributedText)
        return NSAttributedString::make(m_text.value_or(""), std::move(attributes));
    // Runs without their own font or colour take the label's.
    auto merged = NSMutableAttributedString::make("");
    // Runs carry a length but no position, so the position is summed up: runs of 3 and 5 are cut
    // from 0 and 3.
    std::size_t location = 0;
    for (const auto& run : m_attributedText->runs()) {
        // Starts from the label's attributes and lays the run's own over them; the other order
        // would let the label override the run.
        NSAttributes runAttributes = attributes;
        runAttributes.merge(run.attributes);
        auto piece = m_attributedText->attributedSubstringFromRange({ location, run.length });
        merged->appendAttributedString(*NSAttributedString::make(piece->string(), std::move(runAttributes)));
        location += run.length;
    }
    return merged;
}

std::shared_ptr<NSAttributedString> UILabel::attributedText() const
{
    if (!m_text && !m_attributedText)
        return nullptr;
    return textWithFont(m_font);
}

void UILabel::setFont(std::shared_ptr<UIFont> font)
{
    if (setIfChanged(m_font, font ? std::move(font) : UIFont::systemFontOfSize(kDefaultFontSize)))
        textDidChange();
}

void UILabel::setTextColor(std::shared_ptr<UIColor> color)
{
    if (setIfChanged(m_textColor, color ? std::move(color) : UIColor::blackColor()))
        appearanceDidChange();
}

void UILabel::setTextAlignment(NSTextAlignment alignment)
{
    // Alignment moves the lines but leaves their size, so the intrinsic size stays valid.
    if (setIfChanged(m_textAlignment, alignment))
        appearanceDidChange();
}

void UILabel::setNumberOfLines(long lines)
{
    // Negative counts become 0, which means no limit.
    if (setIfChanged(m_numberOfLines, std::max(0L, lines)))
        textDidChange();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode)
{
    if (setIfChanged(m_lineBreakMode, mode))
        textDidChange();
}

void UILabel::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    // The intrinsic size is measured with the unshrunk font, so only the drawing depends on this
    // flag.
    if (setIfChanged(m_adjustsFontSizeToFitWidth, adjusts))
        appearanceDidChange();
}

void UILabel::setMinimumScaleFactor(CGFloat factor)
{
    if (setIfChanged(m_minimumScaleFactor, std::clamp(factor, 0.0, 1.0)))
        appearanceDidChange();
}

void UILabel::setPreferredMaxLayoutWidth(CGFloat width)
{
    // This width is used only for measuring; drawing wraps at the bounds, so the kept layout
    // remains good.
    if (setIfChanged(m_preferredMaxLayoutWidth, width))
        invalidateIntrinsicContentSize();
}

void UILabel::setEnabled(bool enabled)
{
    if (setIfChanged(m_enabled, enabled))
        appearanceDidChange();
}

CGSize UILabel::measure(const std::shared_ptr<NSAttributedString>& text, CGFloat width) const
{
    CGSize size = unroundedSize(text, width);
    // Rounded up so that a view given this size is not a fraction too small for its text: 50.2
    // becomes 51.
    return { std::ceil(size.width), std::ceil(size.height) };
}

CGSize UILabel::unroundedSize(const std::shared_ptr<NSAttributedString>& text, CGFloat width) const
{
    if (!text || text->length() == 0)
        return CGSizeZero;
    CGSize size;
    // A label of one line ignores the width it is offered. Otherwise a width of 0 or less means
    // unlimited.
    if (m_numberOfLines == 1) {
        size = text->size();
    } else {
        size = text->boundingRectWithSize({ width > 0 ? width : kUnlimited, kUnlimited }, NSStringDrawingUsesLineFragmentOrigin).size;
        size.height = heightOfLinesShown(*text, size.height);
    }
    return size;
}

CGFloat UILabel::heightOfLinesShown(const NSAttributedString& text, CGFloat height) const
{
    if (m_numberOfLines <= 0)
        return height;
    // The tallest run sets the height of every line counted. With a line height of 20 and two
    // lines, wrapped text 70 high is cut to 40, while text 20 high stays 20.
    CGFloat lineHeight = 0;
    for (const auto& run : text.runs())
        lineHeight = std::max(lineHeight, run.attributes.font ? run.attributes.font->lineHeight() : m_font->lineHeight());
    return std::min(height, lineHeight * static_cast<CGFloat>(m_numberOfLines));
}

CGSize UILabel::sizeThatFits(CGSize size) const
{
    return measure(attributedText(), size.width);
}

CGSize UILabel::intrinsicContentSize() const
{
    CGFloat width = m_numberOfLines == 1 ? 0 : m_preferredMaxLayoutWidth;
    return measure(attributedText(), width);
}

CGFloat UILabel::intrinsicHeightForWidth(CGFloat width) const
{
    // The height does not depend on the offered width in these cases, so intrinsicContentSize
    // already gives the answer.
    if (m_numberOfLines == 1 || m_preferredMaxLayoutWidth > 0)
        return UIViewNoIntrinsicMetric;
    return measure(attributedText(), width).height;
}

std::shared_ptr<UIFont> UILabel::fontForDrawing() const
{
    if (!m_adjustsFontSizeToFitWidth || m_attributedText || !m_text || bounds().size.width <= 0)
        return m_font;
    CGFloat width = bounds().size.width;
    // A factor of 0 falls back to a tenth of the font size, which keeps the loop below finite.
    CGFloat minimumSize = m_font->pointSize() * (m_minimumScaleFactor > 0 ? m_minimumScaleFactor : 0.1);
    auto font = m_font;
    // Steps down half a point at a time until the unwrapped text fits. At 17 points and a factor
    // of 0.5 it tries 17, 16.5 and so on, and stops at 8.5 even if the text is still too wide.
    while (font->pointSize() > minimumSize && textWithFont(font)->size().width > width)
        font = font->fontWithSize(std::max(minimumSize, font->pointSize() - 0.5));
    return font;
}

CGRect UILabel::textRectForBounds(const CGRect& bounds, long numberOfLines) const
{
    return textRect(bounds, measure(textWithFont(fontForDrawing()), bounds.size.width), numberOfLines);
}

CGRect UILabel::textRect(const CGRect& bounds, CGSize size, long numberOfLines)
{
    if (numberOfLines == 1)
        size.height = std::min(size.height, bounds.size.height);
    size.width = std::min(size.width, bounds.size.width);
    size.height = std::min(size.height, bounds.size.height);
    // The rectangle keeps the full width, leaving alignment to the paragraph style. Text 21 high
    // in bounds 44 high starts floor(11.5) = 11 below the top.
    return CGRectMake(bounds.origin.x, bounds.origin.y + std::floor((bounds.size.height - size.height) / 2), bounds.size.width, size.height);
}

void UILabel::layOutForDrawing()
{
    auto font = fontForDrawing();
    auto text = textWithFont(font);
    CGFloat width = bounds().size.width;
    // Laid out at the label's width, as a label of several lines measures itself; a label of
    // one line measures without a limit, which gives the same size unless a line wraps.
    auto layout = std::make_unique<TextLayout>(*text, TextLayout::Options::forStringDrawing({ width > 0 ? width : kUnlimited, kUnlimited }, NSStringDrawingUsesLineFragmentOrigin));
    CGSize size = layout->usedSize();
    // More lines than paragraphs means that something wrapped, so the one-line size has to be
    // measured again without the width limit.
    if (m_numberOfLines == 1 && layout->lineCount() > layout->paragraphCount())
        size = unroundedSize(text, width);
    else if (m_numberOfLines > 1)
        size.height = heightOfLinesShown(*text, size.height);
    CGRect rect = textRect(bounds(), { std::ceil(size.width), std::ceil(size.height) }, m_numberOfLines);
    // A label lower than its line still shows that line, centred and cut by its edges.
    CGFloat lineHeight = font->lineHeight();
    // Text in a fallback font (CJK beside Latin) can stand taller than the font's own line.
    if (m_numberOfLines == 1)
        lineHeight = std::max(lineHeight, size.height);
    if (rect.size.height < lineHeight) {
        // With bounds 10 high and a line of 20, the origin lies 5 above the bounds, so the cut is
        // equal at top and bottom.
        rect.origin.y = bounds().origin.y + (bounds().size.height - lineHeight) / 2;
        rect.size.height = lineHeight;
    }
    rect = CGRectStandardize(rect);
    // The measured layout is the one drawn, cut to the lines the rectangle shows.
    layout->cutToHeight(*text, TextLayout::Options::forStringDrawing(rect.size, NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingTruncatesLastVisibleLine));
    m_drawnLayout = std::move(layout);
    m_drawnBounds = bounds();
    m_drawnOrigin = rect.origin;
}

void UILabel::drawRect(CGContext& context, const CGRect&)
{
    if (!m_text && !m_attributedText)
        return;
    // A change of bounds does not pass through the setters that drop the layout, so the bounds it
    // was made for are compared here.
    if (!m_drawnLayout || m_drawnBounds != bounds())
        layOutForDrawing();
    m_drawnLayout->draw(context, m_drawnOrigin);
}
