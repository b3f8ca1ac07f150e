/*
 * Compiles a pattern once with ICU and runs it over text that each call converts to ICU's UTF-16
 * strings, which is why ranges count UTF-16 units. Every search creates its own matcher from the
 * shared compiled pattern, so const calls share no search state. Only compiling reports an error;
 * an ICU failure during a search ends as fewer or no matches, false, or the text unchanged.
 */
#include "foundation/NSRegularExpression.h"

#include "foundation/ICUText.h"

#include <unicode/regex.h>

namespace {

// Translates option bits one by one; bits without a counterpart here are ignored.
uint32_t icuFlags(unsigned options)
{
    uint32_t flags = 0;
    if (options & NSRegularExpressionCaseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & NSRegularExpressionAllowCommentsAndWhitespace)
        flags |= UREGEX_COMMENTS;
    if (options & NSRegularExpressionIgnoreMetacharacters)
        flags |= UREGEX_LITERAL;
    if (options & NSRegularExpressionDotMatchesLineSeparators)
        flags |= UREGEX_DOTALL;
    if (options & NSRegularExpressionAnchorsMatchLines)
        flags |= UREGEX_MULTILINE;
    return flags;
}

NSTextCheckingResult resultOf(icu::RegexMatcher& matcher)
{
    NSTextCheckingResult result;
    UErrorCode status = U_ZERO_ERROR;
    // Group 0 is the whole match and groupCount() counts only the captures, hence the <=. For
    // "(a)|(b)" on "b" the ranges are {0, 1}, {NSNotFound, 0} and {0, 1}.
    for (int32_t group = 0; group <= matcher.groupCount(); ++group) {
        int32_t start = matcher.start(group, status);
        int32_t end = matcher.end(group, status);
        // ICU gives -1 as the start of a group that took no part in the match.
        if (U_FAILURE(status) || start < 0)
            result.ranges.push_back({ NSNotFound, 0 });
        else
            result.ranges.push_back({ static_cast<std::size_t>(start), static_cast<std::size_t>(end - start) });
    }
    return result;
}

}

std::shared_ptr<NSRegularExpression> NSRegularExpression::regularExpressionWithPattern(std::string_view pattern, unsigned options,
    std::shared_ptr<NSError>* error)
{
    UParseError parseError {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(toICU(pattern), icuFlags(options), parseError, status));
    if (U_FAILURE(status) || !compiled) {
        if (error) {
            *error = NSError::errorWithDomain(NSCocoaErrorDomain, 2048,
                { { NSLocalizedDescriptionKey, std::string("The pattern is not a valid regular expression: ") + u_errorName(status) },
                    { "NSInvalidValue", std::string(pattern) } });
        }
        return nullptr;
    }
    return std::make_shared<NSRegularExpression>(std::move(compiled), std::string(pattern), options);
}

NSRegularExpression::NSRegularExpression(std::unique_ptr<icu::RegexPattern> pattern, std::string source, unsigned options)
    : m_pattern(std::move(pattern))
    , m_source(std::move(source))
    , m_options(options)
{
}

// Defined here because deleting the pattern needs the full icu::RegexPattern type, which the
// header only declares.
NSRegularExpression::~NSRegularExpression() = default;

std::vector<NSTextCheckingResult> NSRegularExpression::matchesInString(std::string_view text) const
{
    std::vector<NSTextCheckingResult> results;
    // The matcher refers to this string without copying it, so the string has to outlive the
    // matcher.
    icu::UnicodeString input = toICU(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    if (U_FAILURE(status))
        return results;
    // Each find continues after the previous match, and ICU steps past empty matches, so the loop
    // ends.
    while (matcher->find(status) && U_SUCCESS(status))
        results.push_back(resultOf(*matcher));
    return results;
}

std::size_t NSRegularExpression::numberOfMatchesInString(std::string_view text) const
{
    return matchesInString(text).size();
}

std::optional<NSTextCheckingResult> NSRegularExpression::firstMatchInString(std::string_view text) const
{
    icu::UnicodeString input = toICU(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status))
        return std::nullopt;
    return resultOf(*matcher);
}

bool NSRegularExpression::matchesEntireString(std::string_view text) const
{
    icu::UnicodeString input = toICU(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    // Unlike find, matches must consume all of the input: "\d+" accepts "42" but not "42x".
    return U_SUCCESS(status) && matcher->matches(status) && U_SUCCESS(status);
}

std::string NSRegularExpression::stringByReplacingMatchesInString(std::string_view text, std::string_view replacementTemplate) const
{
    icu::UnicodeString input = toICU(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    if (U_FAILURE(status))
        return std::string(text);
    // A template naming a group the pattern lacks, such as "$9" with one group, sets a failure
    // status, and the original text is returned.
    icu::UnicodeString replaced = matcher->replaceAll(toICU(replacementTemplate), status);
    if (U_FAILURE(status))
        return std::string(text);
    std::string out;
    replaced.toUTF8String(out);
    return out;
}
