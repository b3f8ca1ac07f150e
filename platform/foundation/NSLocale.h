#pragma once

#include <string>
#include <vector>

// A locale by identifier ("en_US", "zh_Hans_CN").
class NSLocale {
public:
    static NSLocale localeWithLocaleIdentifier(std::string identifier) { return NSLocale(std::move(identifier)); }
    // The process-wide locale: the host's (en_US without one) until set.
    static NSLocale currentLocale();
    static void setCurrentLocale(const NSLocale& locale);
    // The user's languages, most preferred first, as language tags ("zh-Hans-CN"): the list
    // set, else the current locale's language. The standard user defaults show it as
    // "AppleLanguages".
    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(std::vector<std::string> languages);

    const std::string& localeIdentifier() const { return m_identifier; }
    std::string languageCode() const;
    std::string countryCode() const;
    std::string scriptCode() const;
    bool operator==(const NSLocale&) const = default;

private:
    explicit NSLocale(std::string identifier) : m_identifier(std::move(identifier)) { }

    std::string m_identifier;
};
