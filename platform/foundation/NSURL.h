#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct NSURLQueryItem {
    std::string name;
    std::optional<std::string> value; // nullopt for "?flag", "" for "?flag="

    bool operator==(const NSURLQueryItem&) const = default;
};

// A URL reference (RFC 3986), absolute or relative. Parts are kept as written; path() and the
// query items are percent-decoded.
class NSURL {
public:
    // nullopt for an empty text, characters a URL may not hold (blanks, non-ASCII, "{" ...),
    // a malformed escape or a bad port.
    static std::optional<NSURL> URLWithString(std::string_view text);
    // A file URL of the path, escaped; a relative path is taken from the current folder.
    static NSURL fileURLWithPath(std::string_view path);

    const std::string& absoluteString() const { return m_text; }
    const std::optional<std::string>& scheme() const { return m_scheme; }
    const std::optional<std::string>& host() const { return m_host; }
    const std::optional<int>& port() const { return m_port; }
    const std::optional<std::string>& user() const { return m_user; }
    const std::optional<std::string>& query() const { return m_query; }
    const std::optional<std::string>& fragment() const { return m_fragment; }
    // Decoded, without a trailing "/" (except the root); "" when there is none.
    std::string path() const;
    // The path as written, escapes kept.
    const std::string& encodedPath() const { return m_path; }
    // "/" first for an absolute path, then each decoded segment.
    std::vector<std::string> pathComponents() const;
    std::string lastPathComponent() const;
    std::string pathExtension() const;
    std::vector<NSURLQueryItem> queryItems() const;
    bool isFileURL() const;

    NSURL URLByAppendingPathComponent(std::string_view component) const;

    bool operator==(const NSURL& other) const { return m_text == other.m_text; }

private:
    NSURL() = default;
    bool parse(std::string_view text);
    void rebuild();

    std::string m_text;
    std::optional<std::string> m_scheme;
    std::optional<std::string> m_user;
    std::optional<std::string> m_host;
    std::optional<int> m_port;
    bool m_hasAuthority { false };
    std::string m_authority;
    std::string m_path;
    std::optional<std::string> m_query;
    std::optional<std::string> m_fragment;
};
