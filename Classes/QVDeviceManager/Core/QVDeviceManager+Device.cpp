/*
 * Keeps the active flags of the user's devices and the framework's list of monitored devices in
 * step with the server. A server list is written to the stored rows by dealActiveDeviceData, after
 * which resetActiveDevice reads the bound devices and hands the framework its list, so the two
 * have to run in that order.
 */
#include "QVDeviceManager/Core/QVDeviceManager.h"

#include "QVDeviceManager/ConstantConversion/QVDevice+Utility.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVSetActiveDevice/QVSetActiveDeviceRequest.h"
#include "QVNetwork/QVReplyEnvelope.h"
#include "foundation/NSError.h"
#include "foundation/NSString.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr const char* kMissingArgumentMessage = "参数错误";

} // namespace

std::shared_ptr<QVDevice> QVDeviceManager::getActivityDevice()
{
    auto bands = getBoundBandDevices().value_or(std::vector<std::shared_ptr<QVDevice>>());
    // A single band counts as active whatever its flag says. Among several the first flagged one
    // wins, and if none is flagged the result is null.
    if (bands.size() == 1)
        return bands.front();
    auto active = std::find_if(bands.begin(), bands.end(), [](const std::shared_ptr<QVDevice>& band) { return band->isActive(); });
    return active == bands.end() ? nullptr : *active;
}

void QVDeviceManager::dealActiveDeviceData(const Value& list)
{
    // Counted before the checks, so an answer whose list is then ignored counts too.
    ++m_devicesAnswered;
    auto userId = currentUserId();
    if (!userId || !list.is_array())
        return;
    auto currentId = static_cast<unsigned long long>(integerValue(*userId));
    // Keyed by the upper-case id, so that a different spelling in the server's list still finds
    // its row. A multimap keeps rows whose ids differ only in case, and each of them is updated.
    std::unordered_multimap<std::string, std::shared_ptr<Device>> rowsById;
    for (auto& row : m_localDataHelper->getDeviceListWithUserId(integerValue(*userId)))
        rowsById.emplace(uppercaseString(row->id().value_or("")), row);

    for (const Value& entry : list) {
        if (!entry.is_object() || static_cast<unsigned long long>(integerValue(valueForKey(entry, "userId"))) != currentId)
            continue;
        auto deviceId = stringForKey(entry, "deviceId");
        if (!deviceId)
            continue;
        auto [first, last] = rowsById.equal_range(uppercaseString(*deviceId));
        for (auto it = first; it != last; ++it) {
            it->second->setValueForKey("isActive", valueForKey(entry, "isActive"));
            it->second->setValueForKey("lastDataTime", valueForKey(entry, "lastDataTime"));
        }
    }
    saveDataBase();
}

void QVDeviceManager::resetActiveDevice()
{
    auto bound = getBoundDevices().value_or(std::vector<std::shared_ptr<QVDevice>>());
    auto isBand = [](const std::shared_ptr<QVDevice>& device) { return isBandDevice(*device); };
    // A lone band is flagged active before the loop below filters on that flag. With two bands,
    // neither is changed here.
    if (std::count_if(bound.begin(), bound.end(), isBand) == 1) {
        auto band = *std::find_if(bound.begin(), bound.end(), isBand);
        if (auto row = band->device()) {
            row->setIsActive(1);
            saveDataBase();
        }
    }
    Value monitored = Value::array();
    for (const auto& device : bound) {
        // Only bands are held back for being inactive: an active band, an inactive band and a
        // scale give a list of two.
        if (isBandDevice(*device) && !device->isActive())
            continue;
        monitored.push_back({ { "macString", device->mac() }, { "deviceType", device->blueDeviceType() } });
    }
    m_jxDeviceManager->setDevices(monitored);
}

void QVDeviceManager::setActiveDevice(const std::optional<std::string>& deviceId, std::function<void(int code, const std::string& msg)> completion)
{
    if (!deviceId) {
        if (completion)
            completion(0, kMissingArgumentMessage);
        return;
    }
    auto request = QVSetActiveDeviceRequest::make();
    request->setDeviceId(deviceId);
    request->setUserId(currentUserId());
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    sendRequest(
        request,
        [weakSelf, completion](const auto&, const Value& reply) {
            QVReplyEnvelope envelope(reply);
            auto self = weakSelf.lock();
            if (envelope.isSuccess() && self) {
                self->dealActiveDeviceData(valueForKey(envelope.data, "list"));
                self->resetActiveDevice();
            }
            if (completion)
                completion(envelope.code, envelope.msg);
        },
        [completion](const auto&, const std::shared_ptr<NSError>& error) {
            if (completion)
                completion(error ? static_cast<int>(error->code()) : 0, kNetworkFailureMessage);
        });
}

void QVDeviceManager::refreshDevices()
{
    std::weak_ptr<QVDeviceManager> weakSelf = weakFrom(this);
    // The result of the pull is not looked at: after a failure the monitored list is rebuilt from
    // what is stored.
    syncFromServerCompletion([weakSelf](int, const std::string&) {
        if (auto self = weakSelf.lock())
            self->resetActiveDevice();
    });
}
