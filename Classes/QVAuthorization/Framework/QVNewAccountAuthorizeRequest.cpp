/*
 * Prepares the tenant login as a POST marked as not needing a logged-in account, and picks its
 * host by the debug state at each call of requestUrl, not at construction.
 */
#include "QVAuthorization/Framework/QVNewAccountAuthorizeRequest.h"

#include "QVNetwork/QVServerHosts.h"
#include "QVNetwork/RequestMap.h"

QVNewAccountAuthorizeRequest::QVNewAccountAuthorizeRequest()
{
    setMethod("POST");
    setRequestName("QVNewAccountAuthorize");
    setNeedToPublicParameters(false);
    setAccountNeedToLogin(false);
}

std::optional<std::string> QVNewAccountAuthorizeRequest::requestUrl() const
{
    return QVServerHosts::shared().host(QVServerHosts::Kind::Login, RequestMap::shareInstance().getDebugState()) + kPath;
}
