#pragma once

#include "foundation/NSURL.h"
#include "network/HTTPHeaderFields.h"
#include "runtime/NSObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The status line and header fields of an HTTP response.
class NSHTTPURLResponse : public NSObject {
public:
    NSHTTPURLResponse(NSURL url, long statusCode, std::string HTTPVersion, HTTPHeaderFields headerFields);

    const NSURL& URL() const { return m_url; }
    long statusCode() const { return m_statusCode; }
    const std::string& HTTPVersion() const { return m_version; }
    const HTTPHeaderFields& allHeaderFields() const { return m_headers; }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const { return m_headers.value(field); }
    // Content-Length, or -1 when the server did not say.
    std::int64_t expectedContentLength() const;
    // The Content-Type without its parameters, lower-cased; nullopt without one.
    std::optional<std::string> MIMEType() const;

    std::string description() const override;

private:
    NSURL m_url;
    long m_statusCode;
    std::string m_version;
    HTTPHeaderFields m_headers;
};
