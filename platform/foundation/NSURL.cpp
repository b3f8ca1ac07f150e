/*
 * Splits URL text into its parts and puts it together again after changes. URLWithString checks
 * the characters first and then lets parse cut the text up; a failure in either gives nullopt.
 * Path, query and fragment are stored still escaped and are decoded by the accessors, while user
 * and host are decoded during parsing. Code that changes a part must call rebuild afterwards, or
 * the stored text no longer matches the parts.
 */
#include "foundation/NSURL.h"

#include "foundation/HexDigit.h"
#include "foundation/NSString.h"

#include <filesystem>

namespace {

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isHexDigit(char c)
{
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Unreserved, reserved and "%" (checked separately): everything a URL text may hold.
bool isURLCharacter(char c)
{
    return isAlpha(c) || isDecimalDigit(c) || std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

bool isWellFormed(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isURLCharacter(text[i]))
            return false;
        // A "%" must be followed by two hex digits, so "%4" and "%zz" make the whole text
        // malformed.
        if (text[i] == '%' && (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])))
            return false;
    }
    return true;
}

std::string decoded(std::string_view text)
{
    // Text whose escapes do not form valid UTF-8, such as "%FF", is returned still escaped rather
    // than lost.
    return stringByRemovingPercentEncoding(text).value_or(std::string(text));
}

}

std::optional<NSURL> NSURL::URLWithString(std::string_view text)
{
    NSURL url;
    if (text.empty() || !isWellFormed(text) || !url.parse(text))
        return std::nullopt;
    return url;
}

NSURL NSURL::fileURLWithPath(std::string_view path)
{
    std::string absolute(path);
    // A relative path is resolved against the current directory, or against "/" when that cannot
    // be read.
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code error;
        std::filesystem::path current = std::filesystem::current_path(error);
        absolute = stringByAppendingPathComponent(error ? "/" : current.string(), absolute);
    }
    NSURL url;
    url.m_scheme = "file";
    url.m_hasAuthority = true;
    url.m_host = "";
    url.m_path = stringByAddingPercentEncodingWithAllowedCharacters(absolute, NSCharacterSet::URLPathAllowedCharacterSet())
                     .value_or(std::string("/"));
    url.rebuild();
    return url;
}

bool NSURL::parse(std::string_view text)
{
    m_text = text;
    std::string_view rest = text;
    // The fragment is cut off first and the query second, because a "?" after "#" belongs to the
    // fragment, and neither part may influence the search for scheme and host.
    std::size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        m_fragment = std::string(rest.substr(hash + 1));
        if (m_fragment->find('#') != std::string::npos)
            return false;
        rest = rest.substr(0, hash);
    }
    std::size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        m_query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    std::size_t colon = rest.find(':');
    // A colon ends a scheme only if no slash comes before it, so "a/b:c" is all path. If the
    // candidate holds a character that schemes do not allow, the text also stays part of the path.
    if (colon != std::string_view::npos && colon > 0 && isAlpha(rest[0]) && rest.substr(0, colon).find('/') == std::string_view::npos) {
        std::string_view scheme = rest.substr(0, colon);
        bool valid = true;
        for (char c : scheme)
            valid = valid && (isAlpha(c) || isDecimalDigit(c) || c == '+' || c == '-' || c == '.');
        if (valid) {
            m_scheme = std::string(scheme);
            rest = rest.substr(colon + 1);
        }
    }
    if (rest.starts_with("//")) {
        rest = rest.substr(2);
        std::size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        m_hasAuthority = true;
        m_authority = std::string(authority);
        std::size_t at = authority.rfind('@');
        if (at != std::string_view::npos) {
            // The last "@" ends the user information and the first ":" within it ends the user
            // name: "u:p@host" gives the user "u". The full text remains in m_authority.
            m_user = decoded(authority.substr(0, authority.substr(0, at).find(':')));
            authority = authority.substr(at + 1);
        }
        std::string_view hostPart = authority;
        std::string_view portPart;
        bool hasPort = false;
        // Colons inside brackets belong to the address, so the port is looked for only after "]":
        // "[::1]:8080" gives host "::1" and port 8080.
        if (authority.starts_with('[')) {
            std::size_t close = authority.find(']');
            if (close == std::string_view::npos)
                return false;
            hostPart = authority.substr(1, close - 1);
            std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after.front() != ':')
                    return false;
                hasPort = true;
                portPart = after.substr(1);
            }
        } else if (std::size_t portColon = authority.rfind(':'); portColon != std::string_view::npos) {
            hostPart = authority.substr(0, portColon);
            portPart = authority.substr(portColon + 1);
            hasPort = true;
        }
        if (hostPart.find_first_of("[]") != std::string_view::npos && !authority.starts_with('['))
            return false;
        // A colon with nothing after it, as in "host:", is accepted and leaves the port unset.
        if (hasPort && !portPart.empty()) {
            int port = 0;
            for (char c : portPart) {
                // Testing the value before each further digit keeps it at or below 655359, so a
                // long run of digits cannot overflow the int.
                if (!isDecimalDigit(c) || port > 65535)
                    return false;
                port = port * 10 + (c - '0');
            }
            if (port > 65535)
                return false;
            m_port = port;
        }
        m_host = decoded(hostPart);
    }
    // Query and fragment are already cut off, so this refuses brackets in the path only.
    if (rest.find_first_of("[]") != std::string_view::npos)
        return false;
    m_path = std::string(rest);
    return true;
}

void NSURL::rebuild()
{
    std::string text;
    if (m_scheme)
        text += *m_scheme + ":";
    if (m_hasAuthority) {
        text += "//";
        // The original authority is preferred because it still holds user, port and escapes; the
        // host is used when there is none, as for file URLs.
        text += m_authority.empty() && m_host ? *m_host : m_authority;
    }
    text += m_path;
    if (m_query)
        text += "?" + *m_query;
    if (m_fragment)
        text += "#" + *m_fragment;
    m_text = std::move(text);
}

std::string NSURL::path() const
{
    std::string path = decoded(m_path);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::vector<std::string> NSURL::pathComponents() const
{
    std::vector<std::string> components;
    std::string_view path = m_path;
    if (path.starts_with('/'))
        components.emplace_back("/");
    // Splitting comes before decoding, so an escaped slash stays inside its component: "/a%2Fb/c"
    // gives "/", "a/b" and "c". Empty segments from doubled or trailing slashes are dropped.
    for (const std::string& segment : componentsSeparatedByString(path, "/")) {
        if (!segment.empty())
            components.push_back(decoded(segment));
    }
    return components;
}

std::string NSURL::lastPathComponent() const
{
    std::vector<std::string> components = pathComponents();
    return components.empty() ? std::string() : components.back();
}

std::string NSURL::pathExtension() const
{
    // The leading :: selects the free function on strings; the member of the same name would hide
    // it.
    return ::pathExtension(lastPathComponent());
}

std::vector<NSURLQueryItem> NSURL::queryItems() const
{
    std::vector<NSURLQueryItem> items;
    if (!m_query)
        return items;
    // Pairs are split before decoding, so escaped "&" and "=" stay data. "a=1&b&c=" gives "1" for
    // a, no value for b and an empty value for c; only the first "=" divides a pair.
    for (const std::string& pair : componentsSeparatedByString(*m_query, "&")) {
        std::size_t equals = pair.find('=');
        if (equals == std::string::npos)
            items.push_back({ decoded(pair), std::nullopt });
        else
            items.push_back({ decoded(std::string_view(pair).substr(0, equals)), decoded(std::string_view(pair).substr(equals + 1)) });
    }
    return items;
}

bool NSURL::isFileURL() const
{
    // Schemes are compared without regard to case, so "FILE:" counts too.
    return m_scheme && lowercaseString(*m_scheme) == "file";
}

NSURL NSURL::URLByAppendingPathComponent(std::string_view component) const
{
    NSURL url = *this;
    std::string escaped = stringByAddingPercentEncodingWithAllowedCharacters(component, NSCharacterSet::URLPathAllowedCharacterSet())
                              .value_or(std::string());
    if (url.m_path.empty() && url.m_hasAuthority)
        url.m_path = "/";
    if (!url.m_path.empty() && url.m_path.back() != '/' && !escaped.starts_with('/'))
        url.m_path += '/';
    url.m_path += escaped;
    url.rebuild();
    return url;
}
