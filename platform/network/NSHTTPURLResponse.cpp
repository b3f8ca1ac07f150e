/*
 * Holds the parts of an HTTP response as given at construction and works out the body length and
 * media type from its header fields anew on each call.
 */
#include "network/NSHTTPURLResponse.h"

#include <algorithm>
#include <cctype>
#include <charconv>

NSHTTPURLResponse::NSHTTPURLResponse(NSURL url, long statusCode, std::string HTTPVersion, HTTPHeaderFields headerFields)
    : m_url(std::move(url))
    , m_statusCode(statusCode)
    , m_version(std::move(HTTPVersion))
    , m_headers(std::move(headerFields))
{
}

std::int64_t NSHTTPURLResponse::expectedContentLength() const
{
    auto text = m_headers.value("Content-Length");
    std::int64_t length = -1;
    // Text that does not start with a number, a value too large for 64 bits and a negative one all
    // count as unknown and give -1.
    if (!text || std::from_chars(text->data(), text->data() + text->size(), length).ec != std::errc() || length < 0)
        return -1;
    return length;
}

std::optional<std::string> NSHTTPURLResponse::MIMEType() const
{
    auto type = m_headers.value("Content-Type");
    if (!type)
        return std::nullopt;
    // "Text/HTML; charset=utf-8" ends up as "text/html"; without a semicolon, find() gives npos
    // and the whole value is kept.
    auto text = type->substr(0, type->find(';'));
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; }), text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string NSHTTPURLResponse::description() const
{
    return "<NSHTTPURLResponse: " + m_url.absoluteString() + " " + std::to_string(m_statusCode) + ">";
}
