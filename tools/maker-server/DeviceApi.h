#pragma once

#include "maker-server/ApiRequest.h"
#include "maker-server/Envelope.h"
#include "maker-server/MakerStore.h"

#include <optional>

// Device ids, binding and unbinding, the active device, firmware and the device look-ups.
class DeviceApi {
public:
    explicit DeviceApi(MakerStore& store)
        : m_store(store)
    {
    }

    // Nothing when the request is not one of its names.
    std::optional<Envelope> handle(const ApiRequest& request);

    // The device row as this user sees it: "isActive" from the user's binding, and what its
    // product says (picture, connection kind, watch faces) with addresses under origin.
    static nlohmann::json deviceForUser(const MakerStore& store, nlohmann::json device, std::int64_t userId, const std::string& origin);
    // The user's own, not deleted, record on the device.
    static std::optional<nlohmann::json> bindingOf(const MakerStore& store, const std::string& deviceId, std::int64_t userId);

private:
    Envelope applyDeviceId(const ApiRequest& request);
    Envelope applyThirdDeviceId(const ApiRequest& request);
    Envelope bind(const ApiRequest& request, const nlohmann::json& device);
    Envelope bindByDeviceId(const ApiRequest& request);
    Envelope bindByQrcode(const ApiRequest& request);
    Envelope unbind(const ApiRequest& request);
    Envelope setActive(const ApiRequest& request);
    Envelope lastUploadTime(const ApiRequest& request);
    Envelope latestFirmware(const ApiRequest& request);
    Envelope lookUp(const ApiRequest& request);
    Envelope report(const ApiRequest& request);
    // The "userId" of the body when it is the caller's own; a failure otherwise.
    static std::optional<Envelope> checkUser(const ApiRequest& request);
    nlohmann::json bindReply(const nlohmann::json& device, std::int64_t userId, const std::string& origin) const;
    void ensureStatus(const std::string& deviceId);

    MakerStore& m_store;
};
