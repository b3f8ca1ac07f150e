/*
 * Describes the configuration download as a POST request whose address is the content host for the
 * current debug state plus a fixed path.
 */
#include "Network/JXDownConfigJsonRequest.h"

#include "QVNetwork/QVServerHosts.h"
#include "QVNetwork/RequestMap.h"

JXDownConfigJsonRequest::JXDownConfigJsonRequest()
{
    setRequestName("JXDownConfigJson");
    setMethod("POST");
}

std::optional<std::string> JXDownConfigJsonRequest::requestUrl() const
{
    std::string host = QVServerHosts::shared().host(QVServerHosts::Kind::Content, RequestMap::shareInstance().getDebugState());
    // Without a host, no address is given.
    if (host.empty())
        return std::nullopt;
    return host + kPath;
}
