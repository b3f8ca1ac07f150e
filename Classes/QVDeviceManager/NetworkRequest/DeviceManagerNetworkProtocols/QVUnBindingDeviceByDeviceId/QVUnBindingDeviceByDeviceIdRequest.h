/*
 * Prepares a POST that names the device and the user by id, each an optional text in the body.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Unbinds a device from a user.
class QVUnBindingDeviceByDeviceIdRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVUnBindingDeviceByDeviceIdRequest> make() { return std::make_shared<QVUnBindingDeviceByDeviceIdRequest>(); }
    // The base constructor used here also turns on the public parameters and the login
    // requirement, so neither has to be set by the caller.
    QVUnBindingDeviceByDeviceIdRequest() : QVDMBaseRequest("POST", "QVUnBindingDeviceByDeviceId") { }

    std::optional<std::string> deviceId() const { return bodyText("deviceId"); }
    void setDeviceId(const std::optional<std::string>& deviceId) { setBodyText("deviceId", deviceId); }
    std::optional<std::string> userId() const { return bodyText("userId"); }
    void setUserId(const std::optional<std::string>& userId) { setBodyText("userId", userId); }
};
