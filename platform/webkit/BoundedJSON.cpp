/*
 * Checks and slices JSON text with linear scans, so that oversized or deeply nested input is
 * turned away before the recursive parser sees it. Whole values go through parse, which tests
 * length, then depth, then syntax. The other readers split a bracketed text at its top-level
 * commas without parsing it, and stringMember then hands just the small pieces it needs back to
 * parse. The split parts are views into the caller's text, which must outlive them.
 */
#include "webkit/BoundedJSON.h"

#include "foundation/JSONStructure.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The texts between the commas at the top of a bracketed text, blanks trimmed: nullopt when the
// text is not one such bracket, or its brackets or strings do not close.
std::optional<std::vector<std::string_view>> topLevelParts(std::string_view text, char open, char close)
{
    text = trimmed(text);
    if (text.size() < 2 || text.front() != open || text.back() != close)
        return std::nullopt;
    std::string_view inner = text.substr(1, text.size() - 2);
    std::vector<std::string_view> parts;
    // Counts both bracket kinds together, so a mismatched pair inside an element is left for that
    // element's own parse to refuse.
    std::size_t depth = 0;
    std::size_t start = 0;
    bool stringsClose = false;
    bool balanced = walkJSONStructure(inner, [&](std::size_t at, char c) {
        if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            // A closer at depth 0 means the outer brackets are not one pair: "[1],[2]" has the
            // inner text "1],[2" and stops here.
            if (depth == 0)
                return false;
            --depth;
        } else if (depth == 0) {
            parts.push_back(trimmed(inner.substr(start, at - start)));
            start = at + 1;
        }
        return true;
    }, &stringsClose);
    if (!balanced || !stringsClose || depth != 0)
        return std::nullopt;
    std::string_view last = trimmed(inner.substr(start));
    // "[]" has no elements; "[1,]" has an empty last one.
    if (!last.empty() || !parts.empty())
        parts.push_back(last);
    return parts;
}

// Where the string a text starts with ends (just past its closing quote); npos when the text
// starts with none or it does not close.
std::size_t endOfLeadingString(std::string_view text)
{
    if (text.empty() || text.front() != '"')
        return std::string_view::npos;
    // A backslash skips the character after it, so the escaped quote in "a\"b" does not end the
    // string.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

} // namespace

std::optional<Value> BoundedJSON::parse(std::string_view text, const Limits& limits, std::string* why)
{
    auto refuse = [why](std::string reason) -> std::optional<Value> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    // Length comes first because it also bounds the cost of the depth scan below.
    if (text.size() > limits.maxBytes)
        return refuse("longer than " + std::to_string(limits.maxBytes) + " bytes");
    if (jsonNestingDepth(text, limits.maxDepth) > limits.maxDepth)
        return refuse("nested deeper than " + std::to_string(limits.maxDepth) + " levels");
    auto value = parseJSON(text);
    if (!value)
        return refuse("not JSON");
    return value;
}

std::optional<std::vector<std::string_view>> BoundedJSON::arrayElements(std::string_view text)
{
    return topLevelParts(text, '[', ']');
}

std::optional<std::string> BoundedJSON::stringMember(std::string_view text, std::string_view name)
{
    // The 1024 bytes include quotes and escapes; a longer key is passed over, a longer value gives
    // nullopt.
    constexpr Limits kShort { 1024, 1 };
    auto members = topLevelParts(text, '{', '}');
    if (!members)
        return std::nullopt;
    for (std::string_view member : *members) {
        std::size_t keyEnd = endOfLeadingString(member);
        if (keyEnd == std::string_view::npos)
            continue;
        auto key = parse(member.substr(0, keyEnd), kShort);
        if (!key || !key->is_string() || key->get<std::string>() != name)
            continue;
        // The first member with the name decides the result; later duplicates are not looked at.
        std::string_view rest = trimmed(member.substr(keyEnd));
        if (rest.empty() || rest.front() != ':')
            return std::nullopt;
        auto value = parse(trimmed(rest.substr(1)), kShort);
        return value && value->is_string() ? std::optional<std::string>(value->get<std::string>()) : std::nullopt;
    }
    return std::nullopt;
}

std::string BoundedJSON::excerpt(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    std::size_t cut = maxBytes;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. With "aé" and maxBytes 2, the cut
    // falls on the second byte of é and moves back to 1, giving "a…". The ellipsis comes on top of
    // maxBytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "…";
}
