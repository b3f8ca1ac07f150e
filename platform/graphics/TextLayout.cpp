/*
 * Lays out attributed text for measuring and drawing: the text is split into paragraphs, each gets
 * its own PangoLayout, and these are stacked downwards with their offset, colour and number of
 * visible lines. The constructor builds everything once without a height limit, then cutToHeight
 * may clear it and build again with fewer lines. Text positions arrive as UTF-16 indexes and are
 * translated to the byte offsets Pango needs, and lengths are converted to and from Pango units.
 * Drawing walks the same stored lines that were measured, and font fitting measures trial layouts
 * at different scales.
 */
#include "graphics/TextLayout.h"

#include "graphics/NSMutableAttributedString.h"
#include "graphics/PangoPtr.h"
#include "graphics/TextEngine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CGFloat kUnlimited = 1e7;

// Zero, negative, NaN, infinite and very large values all mean that there is no limit.
bool isLimit(CGFloat value)
{
    return std::isfinite(value) && value > 0 && value < kUnlimited;
}

double fromPango(int units)
{
    return units / double(PANGO_SCALE);
}

// Rounds to the nearest of 1024 steps per point, so 1.5 becomes 1536.
int toPango(CGFloat value)
{
    return static_cast<int>(std::lround(value * PANGO_SCALE));
}

bool isTruncating(NSLineBreakMode mode)
{
    return mode == NSLineBreakMode::ByTruncatingHead || mode == NSLineBreakMode::ByTruncatingTail || mode == NSLineBreakMode::ByTruncatingMiddle;
}

PangoEllipsizeMode ellipsizeMode(NSLineBreakMode mode)
{
    switch (mode) {
    case NSLineBreakMode::ByTruncatingHead: return PANGO_ELLIPSIZE_START;
    case NSLineBreakMode::ByTruncatingMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    case NSLineBreakMode::ByTruncatingTail: return PANGO_ELLIPSIZE_END;
    default: return PANGO_ELLIPSIZE_NONE;
    }
}

// One shared object, so runs without a font compare equal by pointer in build and need no font
// attribute.
const std::shared_ptr<UIFont>& defaultFont()
{
    static const std::shared_ptr<UIFont> s_font = UIFont::systemFontOfSize(NSAttributes::kDefaultFontSize);
    return s_font;
}

// Expects a channel from 0 to 1: 1 becomes 65535 and 0.5 becomes 32768.
guint16 channel16(CGFloat value)
{
    return static_cast<guint16>(std::lround(value * 65535));
}

// Pango calls this for each shape attribute while a line is shown. The attachment is a bare
// pointer that stays valid through m_attachments.
void drawAttachment(cairo_t* cr, PangoAttrShape* attr, gboolean doPath, gpointer)
{
    auto* attachment = static_cast<NSTextAttachment*>(attr->data);
    if (doPath || !attachment || !attachment->image())
        return;
    // The current point lies on the baseline at the left of the character, and the rectangle is
    // relative to it with y down.
    double x = 0, y = 0;
    cairo_get_current_point(cr, &x, &y);
    CGRect bounds = CGRectMake(x + fromPango(attr->logical_rect.x), y + fromPango(attr->logical_rect.y),
        fromPango(attr->logical_rect.width), fromPango(attr->logical_rect.height));
    cairo_save(cr);
    attachment->image()->paintInCairo(cr, bounds);
    cairo_restore(cr);
}

// UTF-8 byte offset of every UTF-16 index (and of the end).
std::vector<std::size_t> byteOffsets(const std::string& text)
{
    std::vector<std::size_t> offsets;
    // UTF-8 never has fewer bytes than UTF-16 has units, so this is enough room.
    offsets.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = text[i];
        // The lead byte tells the length. For a one-byte, a two-byte and a four-byte character in
        // a row the result is 0, 1, 3, 3, 7.
        std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A character cut off at the end of the text must not carry i past it.
        bytes = std::min(bytes, text.size() - i);
        offsets.push_back(i);
        if (bytes == 4)
            offsets.push_back(i); // the low surrogate of the same character
        i += bytes;
    }
    // The extra entry lets an exclusive end index be looked up like any other.
    offsets.push_back(text.size());
    return offsets;
}

// Both ends are UTF-16 indexes into the whole text.
struct ParagraphRange {
    std::size_t start;
    std::size_t end; // exclusive, before the separator
};

// Returns at least one range, and a trailing separator leaves an empty last one. For a, CR, LF, b,
// LF the ranges are 0 to 1, 3 to 4 and 5 to 5.
std::vector<ParagraphRange> paragraphRanges(const std::string& text, const std::vector<std::size_t>& offsets)
{
    std::vector<ParagraphRange> ranges;
    std::size_t length = offsets.size() - 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        std::size_t byte = offsets[i];
        bool lineFeed = text[byte] == '\n';
        bool carriageReturn = text[byte] == '\r';
        bool separator = text.compare(byte, 3, "\xE2\x80\xA9") == 0 || text.compare(byte, 3, "\xE2\x80\xA8") == 0;
        if (!lineFeed && !carriageReturn && !separator)
            continue;
        ranges.push_back({ start, i });
        // CR followed by LF is one break; without the skip an empty paragraph would appear between
        // them.
        if (carriageReturn && i + 1 < length && text[offsets[i + 1]] == '\n')
            ++i;
        start = i + 1;
    }
    ranges.push_back({ start, length });
    return ranges;
}

}

TextLayout::Options TextLayout::Options::forStringDrawing(CGSize size, unsigned drawingOptions)
{
    Options options;
    options.wraps = drawingOptions & NSStringDrawingUsesLineFragmentOrigin;
    // A single-line drawing ignores the given size: 0 is read by isLimit as unlimited.
    options.width = options.wraps ? size.width : 0;
    options.height = options.wraps ? size.height : 0;
    options.usesFontLeading = drawingOptions & NSStringDrawingUsesFontLeading;
    options.truncatesLastVisibleLine = drawingOptions & NSStringDrawingTruncatesLastVisibleLine;
    return options;
}

TextLayout::TextLayout(const NSAttributedString& text, const Options& options)
{
    // A negative line count becomes 0, which build takes as no limit.
    build(text, options, std::max(options.maximumNumberOfLines, 0), false);
    cutToHeight(text, options);
}

void TextLayout::cutToHeight(const NSAttributedString& text, const Options& options)
{
    // The small tolerance keeps a rounding error in the summed heights from dropping a line that
    // just fits.
    if (!isLimit(options.height) || m_usedSize.height <= options.height + 1e-6)
        return;
    // Lines past the height are not shown; a truncating layout shortens the last one that is.
    int fitting = 0;
    // Counts the lines whose bottom edge stays inside the height. With 20-point lines and a height
    // of 50, the bottoms at 20 and 40 fit and the one at 60 does not, so fitting is 2.
    for (const Paragraph& paragraph : m_paragraphs) {
        PangoPtr<PangoLayoutIter> iter(pango_layout_get_iter(paragraph.layout.get()));
        for (int line = 0; line < paragraph.linesShown; ++line) {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
            if (paragraph.y + fromPango(logical.y + logical.height) > options.height + 1e-6)
                break;
            ++fitting;
            pango_layout_iter_next_line(iter.get());
        }
    }
    bool truncate = options.truncatesLastVisibleLine || options.maximumNumberOfLines > 0;
    // build appends to the members, so the first result has to go. If no line fits, the layout
    // stays empty with size zero.
    clear();
    if (fitting > 0)
        build(text, options, fitting, truncate);
}

TextLayout::~TextLayout()
{
    clear();
}

void TextLayout::clear()
{
    // Layouts go before attachments, because their shape attributes point at the attachments
    // without owning them.
    m_paragraphs.clear();
    m_attachments.clear();
    m_usedSize = CGSizeZero;
    m_firstBaseline = 0;
}

// Needs empty members, as after construction or clear(). A maximumLines of 0 means no limit;
// truncateLast allows an ellipsis on the last line when that limit comes from the height.
void TextLayout::build(const NSAttributedString& text, const Options& options, int maximumLines, bool truncateLast)
{
    PangoContext* context = TextEngine::context();
    // Drawing finds the renderer through each layout's context, so it has to be set on the context
    // the layouts are made from.
    pango_cairo_context_set_shape_renderer(context, drawAttachment, nullptr, nullptr);
    const std::string& string = text.string();
    std::vector<std::size_t> offsets = byteOffsets(string);
    bool limitedWidth = options.wraps && isLimit(options.width);
    int linesUsed = 0;
    CGFloat y = 0;
    CGFloat widest = 0;
    std::vector<ParagraphRange> ranges = paragraphRanges(string, offsets);

    for (std::size_t index = 0; index < ranges.size(); ++index) {
        const ParagraphRange& range = ranges[index];
        // The limit counts lines over all paragraphs, so later ones are not even laid out once it
        // is used up.
        if (maximumLines > 0 && linesUsed >= maximumLines)
            break;
        // An empty last paragraph has no character of its own and takes the attributes of the
        // separator before it: in a text of one letter and a line feed, the second paragraph
        // starts at 2 and reads index 1.
        NSAttributes first = text.attributesAtIndex(range.start < text.length() ? range.start : (range.start > 0 ? range.start - 1 : 0));
        // The style may belong to first, which therefore has to stay alive for the whole
        // iteration.
        const NSParagraphStyle& style = first.paragraphStyle ? *first.paragraphStyle : *NSParagraphStyle::defaultParagraphStyle();
        NSLineBreakMode mode = options.lineBreakMode.value_or(style.lineBreakMode());

        GObjectPtr<PangoLayout> owned(pango_layout_new(context));
        PangoLayout* layout = owned.get();
        std::size_t startByte = offsets[range.start], endByte = offsets[range.end];
        pango_layout_set_text(layout, string.data() + startByte, static_cast<int>(endByte - startByte));
        const auto& font = first.font ? first.font : defaultFont();
        pango_layout_set_font_description(layout, font->pangoFontDescription());

        PangoPtr<PangoAttrList> list(pango_attr_list_new());
        CGFloat leading = font->leading();
        // One colour for the whole paragraph is the drawing's source colour rather than an
        // attribute per run, and a run in the paragraph's own font needs no font attribute:
        // Pango lays out fewer attributes faster.
        auto colorOf = [](const NSAttributes& attributes) {
            return attributes.foregroundColor ? attributes.foregroundColor->rgba() : CGColorRGBA { 0, 0, 0, 1 };
        };
        std::optional<CGColorRGBA> paragraphColor;
        bool oneColor = true;
        std::size_t runStart = 0;
        for (const auto& run : text.runs()) {
            std::size_t runEnd = runStart + run.length;
            // True when the run and the paragraph share at least one character.
            if (std::max(runStart, range.start) < std::min(runEnd, range.end)) {
                CGColorRGBA color = colorOf(run.attributes);
                oneColor = oneColor && (!paragraphColor || *paragraphColor == color);
                paragraphColor = color;
            }
            runStart = runEnd;
        }
        // An empty paragraph has met no run. With mixed colours each run gets its own attribute
        // below, and this is just the base colour.
        if (!oneColor || !paragraphColor)
            paragraphColor = colorOf(first);
        runStart = 0;
        for (const auto& run : text.runs()) {
            std::size_t runEnd = runStart + run.length;
            std::size_t from = std::max(runStart, range.start), to = std::min(runEnd, range.end);
            if (from < to) {
                // Pango counts bytes from the start of the layout's own text, so the paragraph's
                // first byte is subtracted. If the paragraph starts at byte 3, a character at byte
                // 4 of the string gets index 1.
                guint fromByte = static_cast<guint>(offsets[from] - startByte), toByte = static_cast<guint>(offsets[to] - startByte);
                auto add = [&](PangoAttribute* attribute) {
                    attribute->start_index = fromByte;
                    attribute->end_index = toByte;
                    // The list takes ownership of the attribute, so nothing here frees it.
                    pango_attr_list_insert(list.get(), attribute);
                };
                const auto& runFont = run.attributes.font ? run.attributes.font : defaultFont();
                // The tallest leading among the runs serves for every line of the paragraph.
                leading = std::max(leading, runFont->leading());
                if (runFont != font)
                    add(pango_attr_font_desc_new(runFont->pangoFontDescription()));
                if (!oneColor) {
                    CGColorRGBA color = colorOf(run.attributes);
                    // Pango's colour attribute has no alpha, so that goes in as a second
                    // attribute.
                    add(pango_attr_foreground_new(channel16(color.red), channel16(color.green), channel16(color.blue)));
                    add(pango_attr_foreground_alpha_new(channel16(color.alpha)));
                }
                if (run.attributes.underlineStyle && *run.attributes.underlineStyle != NSUnderlineStyle::None)
                    add(pango_attr_underline_new(*run.attributes.underlineStyle == NSUnderlineStyle::Double ? PANGO_UNDERLINE_DOUBLE : PANGO_UNDERLINE_SINGLE));
                if (const auto& attachment = run.attributes.attachment) {
                    // Keeps the attachment alive as long as the layout, since the shape attribute
                    // stores a bare pointer.
                    m_attachments.push_back(attachment);
                    CGRect bounds = attachment->layoutBounds();
                    // Bounds have y up and Pango has y down, so the top is the negated upper edge.
                    // With y at -4 and a height of 20 the box starts at -16, reaching 16 above the
                    // baseline and 4 below.
                    PangoRectangle rect { 0, toPango(-(bounds.origin.y + bounds.size.height)), toPango(bounds.size.width), toPango(bounds.size.height) };
                    // Each attachment character gets its own box.
                    for (std::size_t c = from; c < to; ++c) {
                        PangoAttribute* shape = pango_attr_shape_new_with_data(&rect, &rect, attachment.get(), nullptr, nullptr);
                        shape->start_index = static_cast<guint>(offsets[c] - startByte);
                        shape->end_index = static_cast<guint>(offsets[c + 1] - startByte);
                        pango_attr_list_insert(list.get(), shape);
                    }
                }
            }
            runStart = runEnd;
        }
        // The layout takes its own reference, so the list may be released at the end of the
        // iteration.
        pango_layout_set_attributes(layout, list.get());

        CGFloat firstIndent = style.firstLineHeadIndent(), headIndent = style.headIndent();
        // The layout starts at the smaller indent and Pango adds the difference. First 20 and head
        // 0 give an indent of 20; first 0 and head 20 give -20, which Pango treats as a hanging
        // indent for the later lines.
        CGFloat x = std::min(firstIndent, headIndent);
        pango_layout_set_indent(layout, toPango(firstIndent - headIndent));
        if (limitedWidth)
            pango_layout_set_width(layout, toPango(std::max<CGFloat>(options.width - x, 1)));
        // The word mode still breaks inside a word that is wider than the line.
        pango_layout_set_wrap(layout, mode == NSLineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        // With the font's leading, every line is that much taller, the last one too.
        CGFloat lineLeading = options.usesFontLeading ? leading : 0;
        pango_layout_set_spacing(layout, toPango(style.lineSpacing() + lineLeading));
        switch (style.alignment()) {
        case NSTextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
        case NSTextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
        case NSTextAlignment::Justified: pango_layout_set_justify(layout, TRUE); break;
        default: break;
        }

        // 0 stands for no limit; with a limit this is at least 1, since the loop stops when the
        // lines are used up.
        int remaining = maximumLines > 0 ? maximumLines - linesUsed : 0;
        // A truncating mode shortens the last line shown when lines are cut off; otherwise
        // text wraps like any other.
        if (limitedWidth && isTruncating(mode) && remaining > 0 && (truncateLast || options.maximumNumberOfLines > 0)
            && pango_layout_get_line_count(layout) > remaining) {
            // A negative height tells Pango a number of lines instead of a distance, so -2 keeps
            // two lines and puts the ellipsis on the second if text is left over.
            pango_layout_set_height(layout, -remaining);
            pango_layout_set_ellipsize(layout, ellipsizeMode(mode));
        }
        // Counted again, because ellipsizing changes the number of lines.
        int lines = pango_layout_get_line_count(layout);
        int shown = remaining > 0 ? std::min(lines, remaining) : lines;
        if (m_paragraphs.empty() && shown > 0)
            m_firstBaseline = fromPango(pango_layout_get_baseline(layout));

        PangoPtr<PangoLayoutIter> iter(pango_layout_get_iter(layout));
        CGFloat bottom = 0;
        for (int line = 0; line < shown; ++line) {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
            PangoLayoutLine* layoutLine = pango_layout_iter_get_line_readonly(iter.get());
            PangoRectangle content;
            // The line's own extents give its width without the shift from alignment, so the
            // indent is added by hand for the widest line.
            pango_layout_line_get_extents(layoutLine, nullptr, &content);
            CGFloat indent = line == 0 ? (firstIndent - x) : (headIndent - x);
            widest = std::max(widest, x + indent + fromPango(content.width));
            // Ends as the bottom of the last line shown; hidden lines add no height.
            bottom = fromPango(logical.y + logical.height);
            pango_layout_iter_next_line(iter.get());
        }

        m_paragraphs.push_back({ std::move(owned), x, y, shown, *paragraphColor });
        linesUsed += shown;
        // Pango puts spacing between lines but not after the last, so its leading is added here.
        // Three 20-point lines with a line spacing of 4 end at 68, and a paragraph spacing of 10
        // puts the next paragraph at 82.
        y += bottom + (shown > 0 ? lineLeading : 0);
        if (index + 1 < ranges.size())
            y += style.paragraphSpacing() + style.lineSpacing();
    }
    m_usedSize = CGSizeMake(widest, m_paragraphs.empty() ? 0 : y);
    // An empty text still has one empty line with a height, but is reported as taking no room.
    if (m_paragraphs.size() == 1 && string.empty())
        m_usedSize = CGSizeZero;

    // Without a width limit, alignment works within the widest line of the whole text.
    if (!limitedWidth) {
        // Has to wait until every paragraph is measured, as Pango aligns within a set width. The
        // extra unit keeps rounding from wrapping the widest line.
        for (const Paragraph& paragraph : m_paragraphs) {
            if (pango_layout_get_alignment(paragraph.layout.get()) != PANGO_ALIGN_LEFT)
                pango_layout_set_width(paragraph.layout.get(), toPango(widest - paragraph.x) + 1);
        }
    }
}

std::size_t TextLayout::lineCount() const
{
    std::size_t count = 0;
    // Counts the lines shown, which can be fewer than Pango laid out.
    for (const Paragraph& paragraph : m_paragraphs)
        count += paragraph.linesShown;
    return count;
}

void TextLayout::draw(CGContext& context, CGPoint origin) const
{
    if (m_paragraphs.empty() || !std::isfinite(origin.x) || !std::isfinite(origin.y))
        return;
    context.paint([&](cairo_t* cr) {
        for (const Paragraph& paragraph : m_paragraphs) {
            // Applies to text without a colour attribute of its own, which is all of it when the
            // paragraph has one colour.
            cairo_set_source_rgba(cr, paragraph.color.red, paragraph.color.green, paragraph.color.blue, paragraph.color.alpha);
            PangoPtr<PangoLayoutIter> iter(pango_layout_get_iter(paragraph.layout.get()));
            // Lines are drawn one by one so that those past linesShown stay hidden.
            for (int line = 0; line < paragraph.linesShown; ++line) {
                PangoRectangle logical;
                pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
                int baseline = pango_layout_iter_get_baseline(iter.get());
                // The x of the line already holds its alignment and indent, and the baseline
                // counts from the top of the paragraph.
                cairo_move_to(cr, origin.x + paragraph.x + fromPango(logical.x), origin.y + paragraph.y + fromPango(baseline));
                pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter.get()));
                pango_layout_iter_next_line(iter.get());
            }
        }
    });
}

std::shared_ptr<NSAttributedString> TextLayout::scaledFonts(const NSAttributedString& text, CGFloat scale)
{
    auto copy = text.mutableCopy();
    std::size_t start = 0;
    // Walks the runs of the source, because addAttributes cuts and joins those of the copy. The
    // text is the same, so the positions match.
    for (const auto& run : text.runs()) {
        NSAttributes scaled;
        scaled.font = (run.attributes.font ? run.attributes.font : defaultFont())->fontWithSize((run.attributes.font ? run.attributes.font : defaultFont())->pointSize() * scale);
        copy->addAttributes(scaled, NSMakeRange(start, run.length));
        start += run.length;
    }
    return copy;
}

// Returns a factor of at most 1 by which to scale the fonts so that the text fits the width
// without wrapping.
CGFloat TextLayout::fittingFontScale(const NSAttributedString& text, CGFloat width, CGFloat minimumScaleFactor)
{
    Options oneLine;
    oneLine.wraps = false;
    auto widthAt = [&](CGFloat scale) {
        return TextLayout(scale == 1 ? text : *scaledFonts(text, scale), oneLine).usedSize().width;
    };
    // Written this way, the test also catches a NaN width, which is treated like having no limit.
    if (!(width > 0) || widthAt(1) <= width)
        return 1;
    CGFloat largest = 0;
    for (const auto& run : text.runs())
        largest = std::max(largest, (run.attributes.font ? run.attributes.font : defaultFont())->pointSize());
    // Without a minimum factor, the floor is the scale that brings the largest font to 1 point:
    // 0.05 for a 20-point font.
    CGFloat low = minimumScaleFactor > 0 ? std::min<CGFloat>(minimumScaleFactor, 1) : (largest > 0 ? std::min<CGFloat>(1 / largest, 1) : 1);
    // Even the smallest scale is too wide here, so the result does not fit the width.
    if (widthAt(low) > width)
        return low;
    CGFloat high = 1;
    // Width grows with the scale, so halving finds the largest scale that fits.
    for (int step = 0; step < 14; ++step) {
        // At each step low fits and high does not. From 0.5 and 1 the first try is 0.75, which
        // becomes low if it fits. Fourteen halvings leave a gap of at most 1/16384, and returning
        // low gives a scale that was measured to fit.
        CGFloat middle = (low + high) / 2;
        if (widthAt(middle) <= width)
            low = middle;
        else
            high = middle;
    }
    return low;
}
