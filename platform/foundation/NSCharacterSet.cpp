/*
 * Builds sets of code points as predicates: a factory wraps a yes/no test in a std::function, and
 * a membership check calls it. The general sets ask ICU for a character's Unicode category or
 * compare fixed code points, while the URL sets are ASCII only and share one builder. A derived
 * set captures a copy of the predicate it starts from, so it outlives the original and adds a call
 * for each derivation.
 */
#include "foundation/NSCharacterSet.h"

#include "foundation/Unicode.h"

#include <bitset>
#include <unicode/uchar.h>
#include <unordered_set>

namespace {

bool isASCIIAlphanumeric(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ASCII letters and digits are in each URL set, so callers list just the punctuation their
// component allows.
NSCharacterSet urlSet(std::string_view punctuation)
{
    std::bitset<128> allowed;
    // The list must be ASCII: bitset::set throws std::out_of_range for a position of 128 or more.
    for (char c : punctuation)
        allowed.set(static_cast<unsigned char>(c));
    // The range check has to come first because bitset::test throws beyond its size; U+00E9 (233)
    // is answered false before it gets there.
    return NSCharacterSet([allowed](char32_t c) { return c < 128 && (isASCIIAlphanumeric(c) || allowed.test(c)); });
}

bool isNewline(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhitespace(char32_t c)
{
    // Tab is a control character in Unicode, not a space separator, so it needs its own test.
    return c == '\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

}

NSCharacterSet::NSCharacterSet(std::function<bool(char32_t)> contains)
    : m_contains(std::move(contains))
{
}

NSCharacterSet NSCharacterSet::characterSetWithCharactersInString(std::string_view characters)
{
    std::unordered_set<char32_t> members;
    // The loop has no step of its own; nextCodePoint moves i past the bytes it decodes.
    for (std::size_t i = 0; i < characters.size();)
        members.insert(nextCodePoint(characters, i));
    return NSCharacterSet([members = std::move(members)](char32_t c) { return members.contains(c); });
}

NSCharacterSet NSCharacterSet::whitespaceCharacterSet()
{
    return NSCharacterSet(isWhitespace);
}

NSCharacterSet NSCharacterSet::whitespaceAndNewlineCharacterSet()
{
    return NSCharacterSet([](char32_t c) { return isWhitespace(c) || isNewline(c); });
}

NSCharacterSet NSCharacterSet::newlineCharacterSet()
{
    return NSCharacterSet(isNewline);
}

NSCharacterSet NSCharacterSet::decimalDigitCharacterSet()
{
    // Takes in the decimal digits of other scripts too, such as U+0663, not just 0 to 9.
    return NSCharacterSet([](char32_t c) { return u_isdigit(static_cast<UChar32>(c)) != 0; });
}

NSCharacterSet NSCharacterSet::alphanumericCharacterSet()
{
    return NSCharacterSet([](char32_t c) {
        // U_MASK turns the category number into one bit, so a single AND tests letters, marks and
        // numbers together. With marks included, a combining accent such as U+0301 is a member.
        auto mask = U_MASK(u_charType(static_cast<UChar32>(c)));
        return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
    });
}

NSCharacterSet NSCharacterSet::URLQueryAllowedCharacterSet()
{
    return urlSet("!$&'()*+,-./:;=?@_~");
}

NSCharacterSet NSCharacterSet::URLPathAllowedCharacterSet()
{
    return urlSet("!$&'()*+,-./:=@_~");
}

NSCharacterSet NSCharacterSet::URLHostAllowedCharacterSet()
{
    return urlSet("!$&'()*+,-.:;=[]_~");
}

NSCharacterSet NSCharacterSet::URLFragmentAllowedCharacterSet()
{
    return urlSet("!$&'()*+,-./:;=?@_~");
}

NSCharacterSet NSCharacterSet::URLUserAllowedCharacterSet()
{
    return urlSet("!$&'()*+,-.;=_~");
}

NSCharacterSet NSCharacterSet::URLPasswordAllowedCharacterSet()
{
    return urlSet("!$&'()*+,-.;=_~");
}

NSCharacterSet NSCharacterSet::invertedSet() const
{
    return NSCharacterSet([contains = m_contains](char32_t c) { return !contains(c); });
}

NSCharacterSet NSCharacterSet::removingCharactersInString(std::string_view characters) const
{
    NSCharacterSet removed = characterSetWithCharactersInString(characters);
    // Characters to remove that the base set lacks have no effect.
    return NSCharacterSet([contains = m_contains, removed](char32_t c) { return contains(c) && !removed.characterIsMember(c); });
}
