#pragma once

#include "foundation/NSError.h"
#include "foundation/NSRange.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unicode/uversion.h>
#include <vector>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

enum NSRegularExpressionOptions : unsigned {
    NSRegularExpressionCaseInsensitive = 1 << 0,
    NSRegularExpressionAllowCommentsAndWhitespace = 1 << 1,
    NSRegularExpressionIgnoreMetacharacters = 1 << 2,
    NSRegularExpressionDotMatchesLineSeparators = 1 << 3,
    NSRegularExpressionAnchorsMatchLines = 1 << 4,
};

// One match: the whole range first, then each capture group ({NSNotFound, 0} when a group
// took no part). Ranges count UTF-16 units.
struct NSTextCheckingResult {
    std::vector<NSRange> ranges;

    NSRange range() const { return ranges.empty() ? NSRange { NSNotFound, 0 } : ranges[0]; }
    NSRange rangeAtIndex(std::size_t index) const { return index < ranges.size() ? ranges[index] : NSRange { NSNotFound, 0 }; }
    std::size_t numberOfRanges() const { return ranges.size(); }
};

// An ICU regular expression. Immutable; one may be used from several threads.
class NSRegularExpression {
public:
    // Null with an error (code 2048) for a pattern that does not compile.
    static std::shared_ptr<NSRegularExpression> regularExpressionWithPattern(std::string_view pattern, unsigned options = 0,
        std::shared_ptr<NSError>* error = nullptr);

    explicit NSRegularExpression(std::unique_ptr<icu::RegexPattern> pattern, std::string source, unsigned options);
    ~NSRegularExpression();

    const std::string& pattern() const { return m_source; }
    unsigned options() const { return m_options; }

    std::vector<NSTextCheckingResult> matchesInString(std::string_view text) const;
    std::size_t numberOfMatchesInString(std::string_view text) const;
    std::optional<NSTextCheckingResult> firstMatchInString(std::string_view text) const;
    // True when the pattern matches the whole text (what a "SELF MATCHES" predicate asks).
    bool matchesEntireString(std::string_view text) const;
    // "$1" in the template stands for a group; "\$" for a dollar.
    std::string stringByReplacingMatchesInString(std::string_view text, std::string_view replacementTemplate) const;

private:
    std::unique_ptr<icu::RegexPattern> m_pattern;
    std::string m_source;
    unsigned m_options;
};
