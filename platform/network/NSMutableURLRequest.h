#pragma once

#include "foundation/Data.h"
#include "foundation/NSURL.h"
#include "network/HTTPHeaderFields.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A URL request: URL, method, body, header fields, time-out and cookie handling.
class NSMutableURLRequest {
public:
    static constexpr double kDefaultTimeoutInterval = 60;

    explicit NSMutableURLRequest(NSURL url);
    NSMutableURLRequest(NSURL url, double timeoutInterval);
    static NSMutableURLRequest requestWithURL(NSURL url) { return NSMutableURLRequest(std::move(url)); }

    const NSURL& URL() const { return m_url; }
    void setURL(NSURL url) { m_url = std::move(url); }
    const std::string& HTTPMethod() const { return m_method; }
    void setHTTPMethod(std::string method) { m_method = std::move(method); }
    // nullptr without a body. Copies of the request share the body's bytes, which stay as set.
    const Data* HTTPBody() const { return m_body.get(); }
    const std::shared_ptr<const Data>& sharedHTTPBody() const { return m_body; }
    void setHTTPBody(std::optional<Data> body) { m_body = body ? std::make_shared<const Data>(std::move(*body)) : nullptr; }
    // The bytes shared with whoever else holds them, not copied.
    void setSharedHTTPBody(std::shared_ptr<const Data> body) { m_body = std::move(body); }
    double timeoutInterval() const { return m_timeoutInterval; }
    void setTimeoutInterval(double seconds);
    // Whether a time-out was given here; otherwise the session's configuration decides.
    bool hasExplicitTimeout() const { return m_explicitTimeout; }
    bool HTTPShouldHandleCookies() const { return m_shouldHandleCookies; }
    void setHTTPShouldHandleCookies(bool handle) { m_shouldHandleCookies = handle; }

    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const { return m_headers.value(field); }
    // Replaces the field; nullopt removes it.
    void setValue(std::optional<std::string> value, std::string_view field) { m_headers.set(field, std::move(value)); }
    // Appends to the field's value with ", ".
    void addValue(const std::string& value, std::string_view field) { m_headers.add(field, value); }
    const HTTPHeaderFields& allHTTPHeaderFields() const { return m_headers; }

private:
    NSURL m_url;
    std::string m_method { "GET" };
    std::shared_ptr<const Data> m_body;
    HTTPHeaderFields m_headers;
    double m_timeoutInterval { kDefaultTimeoutInterval };
    bool m_explicitTimeout { false };
    bool m_shouldHandleCookies { true };
};

using NSURLRequest = NSMutableURLRequest;
