/*
 * Works on UTF-8 text while counting positions in UTF-16 units. Functions that take an index or
 * range convert the whole text to UTF-16, clamp, cut and convert back; searching, splitting and
 * replacing run on the UTF-8 bytes directly, which works because a valid UTF-8 sequence cannot
 * match from the middle of another character. Code that must see whole characters steps with
 * nextCodePoint, which moves the index it is given. The path helpers only handle text and touch no
 * file system.
 */
#include "foundation/NSString.h"

#include "foundation/HexDigit.h"
#include "foundation/ICUText.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace {

// The location is clamped first, so length - location cannot wrap below zero: on 10 units {8, 5}
// gives {8, 2} and {12, 3} gives {10, 0}.
NSRange clampRange(NSRange range, std::size_t length)
{
    std::size_t location = std::min(range.location, length);
    return { location, std::min(range.length, length - location) };
}

bool isASCIIDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

// Compares the digit runs at the front of a and b by value, consuming them.
int compareDigitRuns(std::string_view a, std::size_t& i, std::string_view b, std::size_t& j)
{
    auto run = [](std::string_view text, std::size_t& index) {
        // Leading zeros are skipped but the last digit stays, so "007" becomes "7" and "000"
        // becomes "0".
        while (index < text.size() && text[index] == '0' && index + 1 < text.size() && isASCIIDigit(text[index + 1]))
            ++index;
        std::size_t start = index;
        while (index < text.size() && isASCIIDigit(static_cast<unsigned char>(text[index])))
            ++index;
        return text.substr(start, index - start);
    };
    std::string_view x = run(a, i);
    std::string_view y = run(b, j);
    // With leading zeros gone the longer run is the larger number, and equal lengths compare as
    // text, so long runs need no integer that could overflow.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    int order = x.compare(y);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}

std::size_t utf16Length(std::string_view text)
{
    std::size_t length = 0;
    // Code points from 0x10000 up need a surrogate pair, so U+1F600 counts as 2 units, though it
    // is 4 bytes here.
    for (std::size_t i = 0; i < text.size();)
        length += nextCodePoint(text, i) >= 0x10000 ? 2 : 1;
    return length;
}

char16_t characterAtIndex(std::string_view text, std::size_t index)
{
    std::u16string units = toUTF16(text);
    return index < units.size() ? units[index] : 0;
}

std::string substringWithRange(std::string_view text, NSRange range)
{
    std::u16string units = toUTF16(text);
    NSRange clamped = clampRange(range, units.size());
    return fromUTF16(std::u16string_view(units).substr(clamped.location, clamped.length));
}

std::string substringFromIndex(std::string_view text, std::size_t index)
{
    // The length only has to be large enough: clampRange cuts it to the units left after index.
    return substringWithRange(text, { index, NSNotFound });
}

std::string substringToIndex(std::string_view text, std::size_t index)
{
    return substringWithRange(text, { 0, index });
}

// A zero-length range inserts, and a location past the end appends, because clampRange moves it to
// the end.
std::string stringByReplacingCharactersInRange(std::string_view text, NSRange range, std::string_view replacement)
{
    std::u16string units = toUTF16(text);
    NSRange clamped = clampRange(range, units.size());
    units.replace(clamped.location, clamped.length, toUTF16(replacement));
    return fromUTF16(units);
}

NSRange rangeOfString(std::string_view text, std::string_view needle)
{
    std::size_t at = needle.empty() ? std::string_view::npos : text.find(needle);
    if (at == std::string_view::npos)
        return { NSNotFound, 0 };
    // The match is a byte offset, so both numbers are recounted in UTF-16 units: "a" in "éa" is
    // found at byte 2 and reported as {1, 1}.
    return { utf16Length(text.substr(0, at)), utf16Length(needle) };
}

bool containsString(std::string_view text, std::string_view needle)
{
    return !needle.empty() && text.find(needle) != std::string_view::npos;
}

bool hasPrefix(std::string_view text, std::string_view prefix)
{
    // An empty prefix counts as no match, although starts_with would accept it; hasSuffix and
    // containsString follow the same rule.
    return !prefix.empty() && text.starts_with(prefix);
}

bool hasSuffix(std::string_view text, std::string_view suffix)
{
    return !suffix.empty() && text.ends_with(suffix);
}

namespace {

// The root locale maps plain ASCII letter by letter; only other text needs ICU.
bool isASCII(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string mappedASCII(std::string_view text, char from, char to)
{
    std::string mapped(text);
    for (char& c : mapped) {
        if (c >= from && c <= from + ('z' - 'a'))
            c = static_cast<char>(c - from + to);
    }
    return mapped;
}

}

std::string uppercaseString(std::string_view text)
{
    if (isASCII(text))
        return mappedASCII(text, 'a', 'A');
    // Full mapping can change the length, as "ß" becomes "SS", so indexes into the input may not
    // fit the result.
    return fromICU(toICU(text).toUpper(icu::Locale::getRoot()));
}

std::string lowercaseString(std::string_view text)
{
    if (isASCII(text))
        return mappedASCII(text, 'A', 'a');
    return fromICU(toICU(text).toLower(icu::Locale::getRoot()));
}

std::string stringByTrimmingCharactersInSet(std::string_view text, const NSCharacterSet& set)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = start;
        if (!set.characterIsMember(nextCodePoint(text, next)))
            break;
        start = next;
    }
    // The end is found by walking forwards and remembering the position after the last character
    // outside the set, so members in the middle are kept. Text made only of members leaves start
    // and end equal and gives an empty string.
    std::size_t end = start;
    for (std::size_t i = start; i < text.size();) {
        if (!set.characterIsMember(nextCodePoint(text, i)))
            end = i;
    }
    return std::string(text.substr(start, end - start));
}

std::string stringByTrimmingWhitespace(std::string_view text)
{
    return stringByTrimmingCharactersInSet(text, NSCharacterSet::whitespaceAndNewlineCharacterSet());
}

std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator)
{
    std::vector<std::string> components;
    // An empty separator would match at start without moving on, and the loop below would never
    // end.
    if (separator.empty())
        return { std::string(text) };
    std::size_t start = 0;
    // Neighbouring separators give empty components: "a,,b" splits into "a", "" and "b". Empty
    // text gives one empty component.
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size())
        components.emplace_back(text.substr(start, at - start));
    components.emplace_back(text.substr(start));
    return components;
}

std::string componentsJoinedByString(const std::vector<std::string>& components, std::string_view separator)
{
    std::string joined;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i)
            joined += separator;
        joined += components[i];
    }
    return joined;
}

std::string stringByReplacingOccurrencesOfString(std::string_view text, std::string_view target, std::string_view replacement)
{
    if (target.empty())
        return std::string(text);
    std::string out;
    std::size_t start = 0;
    // The search resumes after the target in the source, so replacements are not searched again:
    // "aaa" with "aa" replaced by "a" gives "aa".
    for (std::size_t at; (at = text.find(target, start)) != std::string_view::npos; start = at + target.size()) {
        out += text.substr(start, at - start);
        out += replacement;
    }
    out += text.substr(start);
    return out;
}

std::vector<std::string> composedCharacterSequences(std::string_view text)
{
    std::vector<std::string> sequences;
    icu::UnicodeString unicode = toICU(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        // Without break data every code point stands alone.
        for (std::size_t i = 0; i < text.size();) {
            std::size_t start = i;
            nextCodePoint(text, i);
            sequences.emplace_back(text.substr(start, i - start));
        }
        return sequences;
    }
    breaks->setText(unicode);
    int32_t start = breaks->first();
    // Boundaries are UTF-16 offsets into unicode, and two neighbouring ones enclose one cluster.
    // The temporary substring aliases unicode's buffer, so unicode must stay alive and unchanged
    // during the loop.
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next())
        sequences.push_back(fromICU(unicode.tempSubStringBetween(start, end)));
    return sequences;
}

NSComparisonResult compare(std::string_view a, std::string_view b, unsigned options)
{
    bool numeric = options & NSNumericSearch;
    bool caseless = options & NSCaseInsensitiveSearch;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // Runs are compared by value only when both texts have a digit at this point. For "1.10"
        // and "1.9" the leading 1s tie, the dots match, and 10 beats 9 by its length.
        if (numeric && isASCIIDigit(static_cast<unsigned char>(a[i])) && isASCIIDigit(static_cast<unsigned char>(b[j]))) {
            if (int order = compareDigitRuns(a, i, b, j))
                return static_cast<NSComparisonResult>(order);
            // Equal runs have already moved i and j past their digits, so "a07" and "a7" compare
            // as the same.
            continue;
        }
        char32_t x = nextCodePoint(a, i);
        char32_t y = nextCodePoint(b, j);
        if (caseless) {
            x = u_foldCase(static_cast<UChar32>(x), U_FOLD_CASE_DEFAULT);
            y = u_foldCase(static_cast<UChar32>(y), U_FOLD_CASE_DEFAULT);
        }
        if (x != y)
            return x < y ? NSComparisonResult::NSOrderedAscending : NSComparisonResult::NSOrderedDescending;
    }
    // At least one text is used up here; the one with characters left sorts later, as "ab" after
    // "a".
    bool aLeft = i < a.size();
    bool bLeft = j < b.size();
    if (aLeft == bLeft)
        return NSComparisonResult::NSOrderedSame;
    return aLeft ? NSComparisonResult::NSOrderedDescending : NSComparisonResult::NSOrderedAscending;
}

std::optional<std::string> stringByAddingPercentEncodingWithAllowedCharacters(std::string_view text, const NSCharacterSet& allowed)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (!isValidUTF8(text))
        return std::nullopt;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        char32_t codePoint = nextCodePoint(text, i);
        if (allowed.characterIsMember(codePoint)) {
            out += text.substr(start, i - start);
            continue;
        }
        // The character is escaped byte by byte, high half first: "é" is the bytes C3 A9 and
        // becomes "%C3%A9".
        for (std::size_t k = start; k < i; ++k) {
            auto byte = static_cast<unsigned char>(text[k]);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::optional<std::string> stringByRemovingPercentEncoding(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = hexDigitValue(text[i + 1]);
        int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // An escape yields one byte, not one character: "%41" gives 4 * 16 + 1 = 65, which is "A".
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // One character may be spread over several escapes, so validity can be judged only once all
    // bytes are joined.
    if (!isValidUTF8(out))
        return std::nullopt;
    return out;
}

std::string lastPathComponent(std::string_view path)
{
    // Trailing slashes do not count, so "/a/b/" gives "b"; the size check keeps a lone "/" from
    // becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    if (path == "/")
        return "/";
    std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string pathExtension(std::string_view path)
{
    std::string last = lastPathComponent(path);
    std::size_t dot = last.rfind('.');
    // A dot in first place starts a hidden file's name, not an extension: ".profile" has none,
    // while "a.tar.gz" has "gz".
    if (dot == std::string::npos || dot == 0)
        return {};
    return last.substr(dot + 1);
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives an empty string.
std::string stringByDeletingLastPathComponent(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

std::string stringByDeletingPathExtension(std::string_view path)
{
    std::string extension = pathExtension(path);
    std::string trimmed(path);
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    if (extension.empty())
        return trimmed;
    // Trailing slashes had to go first so that the extension sits at the very end: "a.txt/"
    // becomes "a.txt", then loses 3 + 1 characters for "txt" and its dot.
    return trimmed.substr(0, trimmed.size() - extension.size() - 1);
}

std::string stringByAppendingPathComponent(std::string_view path, std::string_view component)
{
    // Slashes are dropped on both sides of the joint and one is put back, so "/a/" and "/b" give
    // "/a/b". An empty path gets no slash, so the result is then the component without its leading
    // slashes.
    while (!component.empty() && component.front() == '/')
        component.remove_prefix(1);
    std::string joined(path);
    while (joined.size() > 1 && joined.back() == '/')
        joined.pop_back();
    if (component.empty())
        return joined;
    if (!joined.empty() && joined.back() != '/')
        joined += '/';
    joined += component;
    return joined;
}
