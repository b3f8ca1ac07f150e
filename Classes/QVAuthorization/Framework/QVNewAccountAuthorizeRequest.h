#pragma once

#include "QVNetwork/QVBaseRequest.h"

// The tenant login: POST to the login host's tenant-login path, signed with api_sign in front
// of the usual signing query.
class QVNewAccountAuthorizeRequest : public QVBaseRequest {
public:
    static constexpr const char* kPath = "/sessions-rest/associatedBusiness/loginTenant";

    QVNewAccountAuthorizeRequest();

    void addParamesWithDic(const Value& dictionary) { addDictionaryValue(dictionary); }
    // Replaces the query text.
    void urlAppendingString(std::string text) { setUrlAppendingString(std::move(text)); }
    // The test login host while the request map is in debug, else the release one.
    std::optional<std::string> requestUrl() const override;
};
