/*
 * Holds UTF-8 text with a list of attribute runs laid end to end, whose lengths are in UTF-16
 * units and add up to the text's length. Lookups walk the runs from the start, adding up lengths.
 * Copies and substrings go through NSMutableAttributedString, while splitRunAt and coalesceRuns
 * are the steps for changing runs. Measuring and drawing each build a new TextLayout from the
 * current text.
 */
#include "graphics/NSAttributedString.h"

#include "foundation/NSString.h"
#include "graphics/NSMutableAttributedString.h"
#include "graphics/TextLayout.h"
#include "graphics/UIGraphics.h"

NSAttributedString::NSAttributedString(std::string string, NSAttributes attributes)
    : m_string(std::move(string))
    , m_length(utf16Length(m_string))
{
    // Empty text has no runs, so the attributes given with it are dropped.
    if (m_length > 0)
        m_runs.push_back({ m_length, std::move(attributes) });
}

std::shared_ptr<NSAttributedString> NSAttributedString::make(std::string string, NSAttributes attributes)
{
    return std::make_shared<NSAttributedString>(std::move(string), std::move(attributes));
}

std::shared_ptr<NSAttributedString> NSAttributedString::attributedStringWithAttachment(std::shared_ptr<NSTextAttachment> attachment)
{
    NSAttributes attributes;
    attributes.attachment = std::move(attachment);
    // The UTF-8 form of U+FFFC, the object replacement character, which holds the attachment's
    // place in the text as a single UTF-16 unit.
    return make("\xEF\xBF\xBC", std::move(attributes));
}

NSAttributes NSAttributedString::attributesAtIndex(std::size_t index, NSRange* effectiveRange) const
{
    std::size_t start = 0;
    for (const Run& run : m_runs) {
        // With runs of 3 and 2, index 3 falls in the second run and the effective range is {3, 2}.
        if (index < start + run.length) {
            if (effectiveRange)
                *effectiveRange = NSMakeRange(start, run.length);
            return run.attributes;
        }
        start += run.length;
    }
    if (effectiveRange)
        *effectiveRange = NSMakeRange(NSNotFound, 0);
    return {};
}

// Limits the length by what remains after the location, so location + length is never computed and
// can't overflow. For a text of 10, {8, 5} becomes {8, 2} and {20, 3} becomes {10, 0}.
NSRange NSAttributedString::clamp(NSRange range) const
{
    std::size_t location = std::min(range.location, m_length);
    return NSMakeRange(location, std::min(range.length, m_length - location));
}

std::shared_ptr<NSAttributedString> NSAttributedString::attributedSubstringFromRange(NSRange range) const
{
    NSRange r = clamp(range);
    auto copy = mutableCopy();
    // The tail goes first, since cutting the head would shift the range. For {2, 3} of 10 units,
    // {5, 5} is deleted and then {0, 2}.
    copy->deleteCharactersInRange(NSMakeRange(r.end(), m_length - r.end()));
    copy->deleteCharactersInRange(NSMakeRange(0, r.location));
    return copy;
}

std::shared_ptr<NSMutableAttributedString> NSAttributedString::mutableCopy() const
{
    auto copy = NSMutableAttributedString::make();
    copy->setAttributedString(*this);
    return copy;
}

// Runs are compared pair by pair, so equal text with equal attributes but split at other places
// counts as different.
bool NSAttributedString::isEqualToAttributedString(const NSAttributedString& other) const
{
    if (m_string != other.m_string || m_runs.size() != other.m_runs.size())
        return false;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        if (m_runs[i].length != other.m_runs[i].length || !(m_runs[i].attributes == other.m_runs[i].attributes))
            return false;
    }
    return true;
}

std::size_t NSAttributedString::splitRunAt(std::size_t index)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        if (index == start)
            return i;
        if (index < start + m_runs[i].length) {
            // The tail takes its length and attributes before the run is shortened. Splitting a
            // run of 5 at 2 leaves 2 and 3 and returns the tail's position.
            Run tail { start + m_runs[i].length - index, m_runs[i].attributes };
            m_runs[i].length = index - start;
            m_runs.insert(m_runs.begin() + i + 1, std::move(tail));
            return i + 1;
        }
        start += m_runs[i].length;
    }
    // An index at or past the end splits nothing and gives the position after the last run.
    return m_runs.size();
}

void NSAttributedString::coalesceRuns()
{
    std::vector<Run> merged;
    for (Run& run : m_runs) {
        // Empty runs are dropped before the comparison, so equal neighbours on either side of one
        // still merge: lengths 2, 0 and 3 become a single 5.
        if (run.length == 0)
            continue;
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().length += run.length;
        else
            merged.push_back(std::move(run));
    }
    m_runs = std::move(merged);
}

CGSize NSAttributedString::size() const
{
    return boundingRectWithSize(CGSizeZero, NSStringDrawingUsesLineFragmentOrigin).size;
}

CGRect NSAttributedString::boundingRectWithSize(CGSize size, unsigned options) const
{
    TextLayout layout(*this, TextLayout::Options::forStringDrawing(size, options));
    CGSize used = layout.usedSize();
    if (options & NSStringDrawingUsesLineFragmentOrigin)
        return CGRectMake(0, 0, used.width, used.height);
    // The origin is the first baseline here, so the top lies above it: a baseline 12 down the
    // layout gives a y of -12.
    return CGRectMake(0, -layout.firstBaseline(), used.width, used.height);
}

void NSAttributedString::drawInRect(CGRect rect) const
{
    drawWithRect(rect, NSStringDrawingUsesLineFragmentOrigin);
}

void NSAttributedString::drawAtPoint(CGPoint point) const
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    // With no current context there is nothing to draw into, and the call does nothing.
    if (!context)
        return;
    TextLayout layout(*this, TextLayout::Options::forStringDrawing(CGSizeZero, NSStringDrawingUsesLineFragmentOrigin));
    layout.draw(*context, point);
}

void NSAttributedString::drawWithRect(CGRect rect, unsigned options) const
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    // A negative width or height is turned round first, so the layout gets a positive size and the
    // origin is the top-left corner.
    CGRect r = CGRectStandardize(rect);
    TextLayout layout(*this, TextLayout::Options::forStringDrawing(r.size, options));
    CGPoint origin = r.origin;
    // Without line fragment origin the rectangle's origin marks the first baseline, while the
    // layout draws from its top, so it moves up by that distance.
    if (!(options & NSStringDrawingUsesLineFragmentOrigin))
        origin.y -= layout.firstBaseline();
    layout.draw(*context, origin);
}

std::string NSAttributedString::description() const
{
    return "<NSAttributedString: \"" + m_string + "\", " + std::to_string(m_runs.size()) + " runs>";
}
