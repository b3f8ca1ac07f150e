/*
 * Prepares a POST that names the device and the user by id, both kept as text in the base class's
 * body dictionary.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Binds a device to a user after the Bluetooth binding.
class QVBindDeviceByDeviceIdRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVBindDeviceByDeviceIdRequest> make() { return std::make_shared<QVBindDeviceByDeviceIdRequest>(); }
    QVBindDeviceByDeviceIdRequest() : QVDMBaseRequest("POST", "QVBindDeviceByDeviceId") { }

    std::optional<std::string> deviceId() const { return bodyText("deviceId"); }
    // Setting a second id replaces the first, and nullopt drops the key; nothing here checks that
    // both ids are present.
    void setDeviceId(const std::optional<std::string>& deviceId) { setBodyText("deviceId", deviceId); }
    std::optional<std::string> userId() const { return bodyText("userId"); }
    void setUserId(const std::optional<std::string>& userId) { setBodyText("userId", userId); }
};
