/*
 * Builds a POST request whose parameters are collected as they become known: the constructor adds
 * the ids, and the setters add the business token and password. Values meant for the request must
 * be set before it is sent.
 */
#include "QVAuthorization/Framework/QVAccountAuthorizeRequest.h"

QVAccountAuthorizeRequest::QVAccountAuthorizeRequest(std::int32_t tenantId, std::int32_t subscriptionId, const std::optional<std::string>& associatedId)
    : m_tenantId(tenantId)
    , m_subscriptionId(subscriptionId)
    , m_associatedId(associatedId)
{
    setMethod("POST");
    setRequestName("QVAccountAuthorize");
    setNeedToPublicParameters(true);
    setAccountNeedToLogin(false);
    addStringValue(tenantId, "tenantId");
    addStringValue(subscriptionId, "subscriptionId");
    // An absent id is left out of the parameters rather than sent empty.
    if (associatedId)
        addStringValue(*associatedId, "associatedId");
    setUrlAppendingString("?requestId=orwurzdfs");
}

void QVAccountAuthorizeRequest::setBusinessToken(std::optional<std::string> token)
{
    m_businessToken = std::move(token);
    if (m_businessToken)
        addStringValue(*m_businessToken, "businessToken");
}

void QVAccountAuthorizeRequest::setPassword(std::optional<std::string> password)
{
    m_password = std::move(password);
    if (m_password)
        addStringValue(*m_password, "password");
}
