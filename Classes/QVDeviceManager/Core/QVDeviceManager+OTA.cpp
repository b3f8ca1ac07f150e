/*
 * Covers a band's firmware life: asking the server for a newer version, handing a local file to
 * the Bluetooth framework for the update, cancelling it, and recording the new version. The check
 * answers through its completion with a firmware dictionary or a null Value. A recorded version is
 * written to the local row first and reaches the server through the general push in
 * syncToServerCompletion.
 */
#include "QVDeviceManager/Core/QVDeviceManager.h"

#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVGetLastFirmware/QVGetLastFirmwareRequest.h"
#include "QVNetwork/QVReplyEnvelope.h"
#include "foundation/NSError.h"
#include "foundation/NSURL.h"

void QVDeviceManager::checkFirmwareModel(const std::optional<std::string>&, const std::optional<std::string>& hardwareVersion,
    const std::optional<std::string>& softwareVersion, const std::optional<std::string>& deviceId, FirmwareCompletion Completion)
{
    if (!Completion)
        Completion = [](int, const std::string&, const Value&) { };
    // This answer comes synchronously on the caller's thread, while answers to a sent request
    // arrive on the main queue through sendRequest.
    if (!softwareVersion || !hardwareVersion || !deviceId) {
        Completion(0, "参数为nil", Value());
        return;
    }
    auto request = QVGetLastFirmwareRequest::make();
    request->setDeviceId(deviceId);
    request->setHardwareVersion(hardwareVersion);
    request->setSoftwareVersion(softwareVersion);
    sendRequest(
        request,
        [Completion](const auto&, const Value& reply) {
            QVReplyEnvelope envelope(reply);
            // Only a firmware dictionary is handed on: anything else in "data" reads as nothing newer.
            bool dictionary = envelope.isSuccess() && envelope.data.is_object();
            // A success code with a null Value means there is nothing to install, so callers must
            // look at the third argument as well as the code.
            Completion(envelope.code, envelope.msg, dictionary ? envelope.data : Value());
        },
        [Completion](const auto&, const std::shared_ptr<NSError>& error) {
            Completion(error ? static_cast<int>(error->code()) : 0, kNetworkFailureMessage, Value());
        });
}

void QVDeviceManager::upgradDevice(const std::string& deviceId, const std::string& filePath, std::function<void(int percent)> progress,
    std::function<void(int result)> completion)
{
    // getDeviceInfo looks only in the in-memory cache, so the device must have been put there by
    // getBoundDevices or a search.
    auto device = getDeviceInfo(deviceId);
    // Without a known device the framework is handed no address and refuses like any unknown one.
    std::string mac = device ? device->mac() : std::string();
    m_jxDeviceManager->otaWithMacString(mac, static_cast<unsigned>(JXDeviceType::Wristband), NSURL::fileURLWithPath(filePath), std::move(progress),
        [completion](int result) {
            if (completion)
                completion(result);
        });
}

void QVDeviceManager::cancelUpgradeDevice(const std::string& mac)
{
    m_jxDeviceManager->cancelOtaWithMacString(mac);
}

void QVDeviceManager::updateDeviceVersion(const std::string& version, const std::shared_ptr<Device>& device)
{
    if (!device)
        return;
    auto& store = localDataHelper();
    auto stored = store.DeviceWithDictionary(store.dictionaryByDevice(*device));
    if (!stored)
        return;
    stored->setSoftwareVersion(version);
    // Flag 0 marks the row as unsynced, and markPushed sets it to 1 once the server accepts it. It
    // must be cleared before the push below collects its rows.
    stored->setSyncFlag(0);
    saveDataBase();
    syncToServerCompletion([](int, const std::string&) { });
}
