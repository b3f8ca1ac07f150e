#pragma once

#include "foundation/NSRange.h"
#include "graphics/NSAttributes.h"
#include "runtime/NSObject.h"

#include <memory>
#include <string>
#include <vector>

class CGContext;
class NSMutableAttributedString;

enum NSStringDrawingOptions : unsigned {
    NSStringDrawingUsesLineFragmentOrigin = 1 << 0,
    NSStringDrawingUsesFontLeading = 1 << 1,
    NSStringDrawingUsesDeviceMetrics = 1 << 3,
    NSStringDrawingTruncatesLastVisibleLine = 1 << 5,
};

// Text with attributes on runs of it. Indices and ranges count UTF-16 units, as on the
// platform; ranges reaching past the end are cut to the text there is.
class NSAttributedString : public NSObject {
public:
    struct Run {
        std::size_t length;
        NSAttributes attributes;
    };

    explicit NSAttributedString(std::string string = {}, NSAttributes attributes = {});

    static std::shared_ptr<NSAttributedString> make(std::string string, NSAttributes attributes = {});
    static std::shared_ptr<NSAttributedString> attributedStringWithAttachment(std::shared_ptr<NSTextAttachment> attachment);

    const std::string& string() const { return m_string; }
    std::size_t length() const { return m_length; }
    const std::vector<Run>& runs() const { return m_runs; }

    // Empty attributes and a range of {NSNotFound, 0} past the end.
    NSAttributes attributesAtIndex(std::size_t index, NSRange* effectiveRange = nullptr) const;
    std::shared_ptr<NSAttributedString> attributedSubstringFromRange(NSRange range) const;
    std::shared_ptr<NSMutableAttributedString> mutableCopy() const;
    bool isEqualToAttributedString(const NSAttributedString& other) const;

    // The size of the text on one line per paragraph, without limits.
    CGSize size() const;
    // With NSStringDrawingUsesLineFragmentOrigin the text wraps within size.width, and only
    // lines within size.height count (the last of them shortened by a truncating line break
    // mode with NSStringDrawingTruncatesLastVisibleLine); without it, the text is one line per
    // paragraph and the rectangle's origin is relative to the first baseline. A width or
    // height of 0 or of CGFLOAT_MAX-like size means no limit.
    CGRect boundingRectWithSize(CGSize size, unsigned options) const;
    // Draw into the current context, top-left origin.
    void drawInRect(CGRect rect) const;
    void drawAtPoint(CGPoint point) const;
    void drawWithRect(CGRect rect, unsigned options) const;

    std::string description() const override;

protected:
    // Splits the run covering `index` so that a run starts there; returns that run's position.
    std::size_t splitRunAt(std::size_t index);
    void coalesceRuns();
    NSRange clamp(NSRange range) const;

    std::string m_string;
    std::size_t m_length { 0 };
    std::vector<Run> m_runs;
};
