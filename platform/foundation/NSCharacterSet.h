#pragma once

#include <functional>
#include <string_view>

// A set of Unicode code points, cheap to copy.
class NSCharacterSet {
public:
    explicit NSCharacterSet(std::function<bool(char32_t)> contains);

    static NSCharacterSet characterSetWithCharactersInString(std::string_view characters);
    static NSCharacterSet whitespaceCharacterSet(); // space separators and tab
    static NSCharacterSet whitespaceAndNewlineCharacterSet();
    static NSCharacterSet newlineCharacterSet();
    static NSCharacterSet decimalDigitCharacterSet();
    static NSCharacterSet alphanumericCharacterSet();
    // The characters a URL component may hold unescaped.
    static NSCharacterSet URLQueryAllowedCharacterSet();
    static NSCharacterSet URLPathAllowedCharacterSet();
    static NSCharacterSet URLHostAllowedCharacterSet();
    static NSCharacterSet URLFragmentAllowedCharacterSet();
    static NSCharacterSet URLUserAllowedCharacterSet();
    static NSCharacterSet URLPasswordAllowedCharacterSet();

    bool characterIsMember(char32_t character) const { return m_contains(character); }
    NSCharacterSet invertedSet() const;
    // The set minus the given characters.
    NSCharacterSet removingCharactersInString(std::string_view characters) const;

private:
    std::function<bool(char32_t)> m_contains;
};
