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

} // namespace

std::optional<Value> BoundedJSON::parse(std::string_view text, const Limits& limits, std::string* why)
{
    auto refuse = [why](std::string reason) -> std::optional<Value> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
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
    text = trimmed(text);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        return std::nullopt;
    std::string_view inner = text.substr(1, text.size() - 2);
    std::vector<std::string_view> elements;
    std::size_t depth = 0;
    std::size_t start = 0;
    bool stringsClose = false;
    bool balanced = walkJSONStructure(inner, [&](std::size_t at, char c) {
        if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth == 0)
                return false;
            --depth;
        } else if (depth == 0) {
            elements.push_back(trimmed(inner.substr(start, at - start)));
            start = at + 1;
        }
        return true;
    }, &stringsClose);
    if (!balanced || !stringsClose || depth != 0)
        return std::nullopt;
    std::string_view last = trimmed(inner.substr(start));
    // "[]" has no elements; "[1,]" has an empty last one.
    if (!last.empty() || !elements.empty())
        elements.push_back(last);
    return elements;
}

std::string BoundedJSON::excerpt(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "…";
}
