#pragma once

#include "graphics/CGColor.h"
#include "graphics/CGContext.h"
#include "graphics/GLibPtr.h"
#include "graphics/NSAttributedString.h"

#include <memory>
#include <optional>
#include <vector>

typedef struct _PangoLayout PangoLayout;

// Lines of attributed text laid out with Pango, one layout per paragraph, for measuring and
// drawing in a top-left-origin space. Labels, buttons and string drawing all go through it, so
// what is measured is what is drawn.
class TextLayout {
public:
    struct Options {
        // Limits; 0, negative or huge values mean none.
        CGFloat width { 0 };
        CGFloat height { 0 };
        // Off: no wrapping, one line per paragraph.
        bool wraps { true };
        bool usesFontLeading { false };
        // 0: no limit. A label's number of lines; a truncating break mode then shortens the
        // last line shown.
        int maximumNumberOfLines { 0 };
        // A label's line break mode, in place of the paragraph styles' own.
        std::optional<NSLineBreakMode> lineBreakMode;
        // Shorten the last line shown when lines are cut off by the height.
        bool truncatesLastVisibleLine { false };

        static Options forStringDrawing(CGSize size, unsigned drawingOptions);
    };

    TextLayout(const NSAttributedString& text, const Options& options);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Cuts a layout made without a height limit to the height of `options`, as if it had been
    // made with them: they are the options it was made with, a height and truncation added.
    // Measuring first and drawing the measured layout lays the text out once.
    void cutToHeight(const NSAttributedString& text, const Options& options);

    // The widest line and the height of the lines shown.
    CGSize usedSize() const { return m_usedSize; }
    std::size_t lineCount() const;
    // One per paragraph shown: more lines than paragraphs means a line wrapped.
    std::size_t paragraphCount() const { return m_paragraphs.size(); }
    // Distance from the top to the first line's baseline.
    CGFloat firstBaseline() const { return m_firstBaseline; }
    // Draws with the layout's top left at `origin`; alignment works within the width limit.
    void draw(CGContext& context, CGPoint origin) const;

    // The largest font scale (down to minimumScaleFactor, or to a 1-point font when that is
    // 0 or less) at which the text fits the width on one line; 1 when it fits as it is.
    static CGFloat fittingFontScale(const NSAttributedString& text, CGFloat width, CGFloat minimumScaleFactor);
    // A copy with every run's font (the default one included) scaled.
    static std::shared_ptr<NSAttributedString> scaledFonts(const NSAttributedString& text, CGFloat scale);

private:
    struct Paragraph {
        GObjectPtr<PangoLayout> layout;
        CGFloat x;
        CGFloat y;
        int linesShown;
        // The text's colour where no run gives its own.
        CGColorRGBA color;
    };

    void build(const NSAttributedString& text, const Options& options, int maximumLines, bool truncateLast);
    void clear();

    std::vector<Paragraph> m_paragraphs;
    // Kept alive for drawing: the shape attributes point at them.
    std::vector<std::shared_ptr<NSTextAttachment>> m_attachments;
    CGSize m_usedSize;
    CGFloat m_firstBaseline { 0 };
};
