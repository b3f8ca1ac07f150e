#pragma once

#include "foundation/Value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// JSON text that a page hands over, read within bounds. Its length and nesting depth are
// measured by a linear scan before anything is parsed, so that no text can make the recursive
// copy or writing of the parsed value overflow the stack, or keep the main thread parsing for
// long.
class BoundedJSON {
public:
    struct Limits {
        std::size_t maxBytes;
        std::size_t maxDepth;
    };

    // The bounds of whatever a page sends: room for the largest data a page exchanges (a
    // megabyte of Chinese text, percent-encoded), nesting far beyond any real message.
    static constexpr Limits kPageLimits { 16u << 20, 128 };

    // The value, or nullopt with the reason in *why: too long, nested too deep, or not JSON
    // (lone surrogates included). Scalars at the top are accepted.
    static std::optional<Value> parse(std::string_view text, const Limits& limits, std::string* why = nullptr);

    // The text of each element of a JSON array, blanks trimmed, without parsing them: nullopt
    // when the text is not one array (brackets or strings that do not close). An element may
    // still be anything, even empty; each is parsed on its own.
    static std::optional<std::vector<std::string_view>> arrayElements(std::string_view text);

    // The value of a string member at the top of a JSON object's text, read without the rest of
    // the text (which may be too long, too deep or no JSON): nullopt when the text is not one
    // object, or the member is absent or not a short string.
    static std::optional<std::string> stringMember(std::string_view text, std::string_view name);

    // The start of a text for a log line, cut at a character boundary.
    static std::string excerpt(std::string_view text, std::size_t maxBytes = 200);
};
