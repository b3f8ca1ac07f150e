#pragma once

#include "QVNetwork/QVBaseRequest.h"

#include <optional>
#include <string>
#include <string_view>

// The base of the device requests: signed, for a logged-in account. Each property a subclass
// offers lives in the JSON body under its own name; an unset (nil) property has no key there.
class QVDMBaseRequest : public QVBaseRequest {
public:
    QVDMBaseRequest();

protected:
    QVDMBaseRequest(std::string method, std::string requestName);

    // A null value removes the key.
    void setBodyValue(std::string_view key, Value value);
    const Value& bodyValue(std::string_view key) const;
    void setBodyText(std::string_view key, const std::optional<std::string>& text);
    std::optional<std::string> bodyText(std::string_view key) const;
    void setBodyNumber(std::string_view key, std::optional<long long> number);
    std::optional<long long> bodyNumber(std::string_view key) const;
};
