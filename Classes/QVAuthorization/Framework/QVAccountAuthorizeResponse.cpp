/*
 * Copies the account fields out of a reply's data dictionary into typed members. A field is
 * assigned only when a usable value is found, so otherwise the member keeps what it had.
 */
#include "QVAuthorization/Framework/QVAccountAuthorizeResponse.h"

namespace {

// Accepts a number as well as a string, since either can be turned into text.
std::optional<std::string> text(const Value& payload, const char* key)
{
    const Value& value = valueForKey(payload, key);
    if (value.is_string() || isNumber(value))
        return stringValue(value);
    return std::nullopt;
}

} // namespace

void QVAccountAuthorizeResponse::parse()
{
    // The base parse must come first, because datadict() is read right after it.
    QVJSonResponse::parse();
    const Value& payload = datadict();
    if (auto value = text(payload, "accessToken"))
        m_accessToken = std::move(value);
    if (auto value = text(payload, "businessToken"))
        m_businessToken = std::move(value);
    if (auto value = static_cast<long>(integerValue(valueForKey(payload, "userId"))))
        m_userId = value;
    const Value& needInfo = valueForKey(payload, "needInfo");
    if (!needInfo.is_null())
        m_needInfo = boolValue(needInfo);
    if (auto value = text(payload, "associatedId"))
        m_associatedId = std::move(value);
}
