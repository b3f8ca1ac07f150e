/*
 * Gathers the zone name and the current time, adds the given model and MAC address, and posts them
 * in a single request. The manager keeps no state between calls.
 */
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVUploadTimezone/QVUploadTimezoneManager.h"

#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVUploadTimezone/QVUploadTimezoneRequest.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "foundation/NSDate.h"
#include "foundation/NSTimeZone.h"

#include <cmath>

QVUploadTimezoneManager& QVUploadTimezoneManager::shareInstance()
{
    // Created on first use and never deleted, so it stays usable even while other static objects
    // are destroyed at exit.
    static auto* manager = new QVUploadTimezoneManager;
    return *manager;
}

void QVUploadTimezoneManager::RequestSyncTimezoneWithModel(const std::optional<std::string>& model, const std::optional<std::string>& mac)
{
    auto request = QVUploadTimezoneRequest::make();
    request->addDictionaryValue({
        { "model", model.value_or("") },
        { "mac", mac.value_or("") },
        { "zone", getZoneStr() },
        { "ts", currentTimestamp() },
    });
    // Both callbacks ignore their arguments, so a failed report is neither retried nor signalled
    // to the caller.
    ServerCommunicationManager::GetServerCommunication()->sendRequestSuccessFailure(request, [](auto&&...) { }, [](auto&&...) { });
}

std::string QVUploadTimezoneManager::getZoneStr()
{
    return NSTimeZone::localTimeZone().name();
}

long long QVUploadTimezoneManager::currentTimestamp()
{
    // Rounding goes to the nearest second: 99.6 gives 100, where a plain cast would give 99.
    return std::llround(NSDate::date().timeIntervalSince1970());
}
