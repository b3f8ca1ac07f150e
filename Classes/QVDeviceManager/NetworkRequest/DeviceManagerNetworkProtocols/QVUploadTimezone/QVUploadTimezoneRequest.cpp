/*
 * Sets up a named POST and works out its own address from the current debug state each time it is
 * asked.
 */
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVUploadTimezone/QVUploadTimezoneRequest.h"

#include "QVNetwork/QVServerHosts.h"
#include "QVNetwork/RequestMap.h"

QVUploadTimezoneRequest::QVUploadTimezoneRequest()
{
    setRequestHttpPost();
    setRequestName("QVUploadTimezone");
}

std::optional<std::string> QVUploadTimezoneRequest::requestUrl() const
{
    auto host = QVServerHosts::shared().host(QVServerHosts::Kind::DeviceApi, RequestMap::shareInstance().getDebugState());
    // Without this check the result would be a bare path with no host.
    if (host.empty())
        return std::nullopt;
    return host + "/sdk/timezone";
}
