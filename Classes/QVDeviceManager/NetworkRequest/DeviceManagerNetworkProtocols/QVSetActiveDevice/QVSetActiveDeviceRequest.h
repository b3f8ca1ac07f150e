/*
 * Prepares a POST that names the wristband and the user by id in the body dictionary.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Makes a wristband the user's active one.
class QVSetActiveDeviceRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVSetActiveDeviceRequest> make() { return std::make_shared<QVSetActiveDeviceRequest>(); }
    QVSetActiveDeviceRequest() : QVDMBaseRequest("POST", "QVSetActiveDevice") { }

    std::optional<std::string> deviceId() const { return bodyText("deviceId"); }
    // No check is made that the id belongs to a wristband or to this user; the text is stored as
    // it comes.
    void setDeviceId(const std::optional<std::string>& deviceId) { setBodyText("deviceId", deviceId); }
    std::optional<std::string> userId() const { return bodyText("userId"); }
    void setUserId(const std::optional<std::string>& userId) { setBodyText("userId", userId); }
};
