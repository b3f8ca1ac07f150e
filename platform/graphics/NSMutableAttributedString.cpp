/*
 * Edits attributed text held as three pieces of state that must agree: the UTF-8 string, its
 * UTF-16 length and a list of attribute runs whose lengths add up to that length. Attribute edits
 * go through changeAttributes, which cuts the runs at the range's ends and rewrites the ones
 * between. Text edits end up in the attributed replaceCharactersInRange, which swaps the text,
 * splices the runs and then reconciles their lengths. Insert, append and delete are that same
 * replacement with an empty range or an empty string.
 */
#include "graphics/NSMutableAttributedString.h"

#include "foundation/NSString.h"

std::shared_ptr<NSMutableAttributedString> NSMutableAttributedString::make(std::string string, NSAttributes attributes)
{
    return std::make_shared<NSMutableAttributedString>(std::move(string), std::move(attributes));
}

template<typename Change>
void NSMutableAttributedString::changeAttributes(NSRange range, Change&& change)
{
    // Clamping comes first, so a range reaching outside the text touches what it overlaps, and an
    // empty one leaves the runs uncut.
    NSRange r = clamp(range);
    if (r.length == 0)
        return;
    // The start is cut before the end: a cut at the start adds a run and would shift an end index
    // taken earlier. With runs of 5 and 5 and the range 3 to 7, the cuts give 3, 2, 2, 3 and the
    // loop changes indexes 1 and 2.
    std::size_t first = splitRunAt(r.location);
    std::size_t last = splitRunAt(r.end());
    for (std::size_t i = first; i < last; ++i)
        change(m_runs[i].attributes);
    coalesceRuns();
}

void NSMutableAttributedString::setAttributes(const NSAttributes& attributes, NSRange range)
{
    changeAttributes(range, [&](NSAttributes& current) { current = attributes; });
}

void NSMutableAttributedString::addAttributes(const NSAttributes& attributes, NSRange range)
{
    changeAttributes(range, [&](NSAttributes& current) { current.merge(attributes); });
}

void NSMutableAttributedString::removeAttribute(NSAttributedStringKey key, NSRange range)
{
    changeAttributes(range, [&](NSAttributes& current) { current.remove(key); });
}

// Expects a range already clamped by the caller. The runs come by value, so they can be moved
// from, and stay separate from m_runs even when a string is inserted into itself.
void NSMutableAttributedString::replaceRuns(NSRange r, std::vector<Run> runs)
{
    // An empty range gives the same index twice, so nothing is erased and the new runs go in at
    // the cut.
    std::size_t first = splitRunAt(r.location);
    std::size_t last = splitRunAt(r.end());
    m_runs.erase(m_runs.begin() + first, m_runs.begin() + last);
    m_runs.insert(m_runs.begin() + first, std::make_move_iterator(runs.begin()), std::make_move_iterator(runs.end()));
    coalesceRuns();
}

void NSMutableAttributedString::replaceCharactersInRange(NSRange range, const std::string& string)
{
    NSRange r = clamp(range);
    NSAttributes inherited;
    // Text inserted at the very start has no character before it and takes the attributes at index
    // 0.
    if (r.length > 0)
        inherited = attributesAtIndex(r.location);
    else if (r.location > 0)
        inherited = attributesAtIndex(r.location - 1);
    else
        inherited = attributesAtIndex(0);
    replaceCharactersInRange(r, NSAttributedString(string, inherited));
}

void NSMutableAttributedString::replaceCharactersInRange(NSRange range, const NSAttributedString& string)
{
    NSRange r = clamp(range);
    // The range counts in the old text, so the runs are spliced with the same r before m_length
    // takes the new count.
    m_string = stringByReplacingCharactersInRange(m_string, r, string.string());
    replaceRuns(r, string.runs());
    m_length = utf16Length(m_string);
    // A range that split a surrogate pair changes the count by one; the runs follow the text.
    std::size_t covered = 0;
    for (const Run& run : m_runs)
        covered += run.length;
    if (covered > m_length) {
        // Drops whole runs past the end, including one that would be left with length 0. Runs of 4
        // and 3 over a text of 5 keep both, the last cut to 1; over a text of 4 the second goes.
        while (!m_runs.empty() && covered - m_runs.back().length >= m_length) {
            covered -= m_runs.back().length;
            m_runs.pop_back();
        }
        if (!m_runs.empty())
            m_runs.back().length -= covered - m_length;
    } else if (covered < m_length) {
        // The last run absorbs the shortfall, so one without attributes is made if there is none.
        if (m_runs.empty())
            m_runs.push_back({ 0, {} });
        m_runs.back().length += m_length - covered;
    }
}

void NSMutableAttributedString::insertAttributedString(const NSAttributedString& string, std::size_t location)
{
    replaceCharactersInRange(NSMakeRange(location, 0), string);
}

void NSMutableAttributedString::appendAttributedString(const NSAttributedString& string)
{
    replaceCharactersInRange(NSMakeRange(m_length, 0), string);
}

void NSMutableAttributedString::deleteCharactersInRange(NSRange range)
{
    // The empty attributed string picks the overload that inherits no attributes.
    replaceCharactersInRange(range, NSAttributedString());
}

void NSMutableAttributedString::setAttributedString(const NSAttributedString& string)
{
    m_string = string.string();
    m_length = string.length();
    m_runs = string.runs();
}
