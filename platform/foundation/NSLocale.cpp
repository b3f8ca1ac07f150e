/*
 * Keeps the process-wide locale and language list behind one mutex, and reads the parts of an
 * identifier through ICU. The current locale is worked out on first use and then kept, so later
 * changes to ICU's default are not noticed. Without a list of its own, the language is derived
 * again on each call and so follows setCurrentLocale.
 */
#include "foundation/NSLocale.h"

#include <mutex>
#include <optional>
#include <unicode/locid.h>

namespace {

std::mutex s_mutex;
std::optional<NSLocale> s_current;
std::vector<std::string> s_preferredLanguages;

}

NSLocale NSLocale::currentLocale()
{
    std::lock_guard lock(s_mutex);
    if (!s_current) {
        std::string identifier = icu::Locale::getDefault().getName();
        if (identifier.empty() || identifier == "en_US_POSIX" || identifier == "c" || identifier == "C")
            identifier = "en_US";
        s_current = NSLocale(identifier);
    }
    return *s_current;
}

void NSLocale::setCurrentLocale(const NSLocale& locale)
{
    std::lock_guard lock(s_mutex);
    s_current = locale;
}

std::vector<std::string> NSLocale::preferredLanguages()
{
    {
        // This scope releases the mutex before currentLocale() locks it again; holding it across
        // that call would deadlock, as std::mutex is not recursive.
        std::lock_guard lock(s_mutex);
        if (!s_preferredLanguages.empty())
            return s_preferredLanguages;
    }
    icu::Locale locale(currentLocale().localeIdentifier().c_str());
    if (std::string(locale.getLanguage()) == "zh" && !*locale.getScript()) {
        // Chinese is named with its script, as the platform does.
        UErrorCode status = U_ZERO_ERROR;
        // Fills in the script from the region: zh_CN becomes zh-Hans-CN and zh_TW becomes
        // zh-Hant-TW.
        locale.addLikelySubtags(status);
    }
    UErrorCode status = U_ZERO_ERROR;
    std::string tag = locale.toLanguageTag<std::string>(status);
    // "und" is the tag of a locale that has no language.
    if (U_FAILURE(status) || tag.empty() || tag == "und")
        tag = "en";
    return { tag };
}

// An empty list brings back the language derived from the current locale.
void NSLocale::setPreferredLanguages(std::vector<std::string> languages)
{
    std::lock_guard lock(s_mutex);
    s_preferredLanguages = std::move(languages);
}

std::string NSLocale::languageCode() const
{
    return icu::Locale(m_identifier.c_str()).getLanguage();
}

std::string NSLocale::countryCode() const
{
    return icu::Locale(m_identifier.c_str()).getCountry();
}

std::string NSLocale::scriptCode() const
{
    // Returns just what the identifier spells out: zh_CN gives an empty string.
    return icu::Locale(m_identifier.c_str()).getScript();
}
