/*
 * Maps typed properties onto the request's body dictionary. The text and number setters turn their
 * optional into a Value and all pass through setBodyValue, so removal is decided in one place.
 */
#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

QVDMBaseRequest::QVDMBaseRequest()
{
    setNeedToPublicParameters(true);
    setAccountNeedToLogin(true);
}

// Delegating first gives each request made this way the same public-parameter and login flags.
QVDMBaseRequest::QVDMBaseRequest(std::string method, std::string requestName)
    : QVDMBaseRequest()
{
    setMethod(std::move(method));
    setRequestName(std::move(requestName));
}

void QVDMBaseRequest::setBodyValue(std::string_view key, Value value)
{
    // Erasing and returning here keeps JSON nulls out of the body; erasing an absent key does
    // nothing.
    if (value.is_null()) {
        dataDict().erase(std::string(key));
        return;
    }
    Value entry = Value::object();
    entry[std::string(key)] = std::move(value);
    addDictionaryValue(entry);
}

const Value& QVDMBaseRequest::bodyValue(std::string_view key) const
{
    return valueForKey(dataDict(), key);
}

void QVDMBaseRequest::setBodyText(std::string_view key, const std::optional<std::string>& text)
{
    // Value() is null, so nullopt ends in the erase branch, while "" is stored as an empty string.
    setBodyValue(key, text ? Value(*text) : Value());
}

std::optional<std::string> QVDMBaseRequest::bodyText(std::string_view key) const
{
    return stringForKey(dataDict(), key);
}

void QVDMBaseRequest::setBodyNumber(std::string_view key, std::optional<long long> number)
{
    setBodyValue(key, number ? Value(*number) : Value());
}

std::optional<long long> QVDMBaseRequest::bodyNumber(std::string_view key) const
{
    return integerForKey(dataDict(), key);
}
