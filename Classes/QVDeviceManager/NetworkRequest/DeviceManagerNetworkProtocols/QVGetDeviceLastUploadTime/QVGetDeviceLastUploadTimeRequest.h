/*
 * Prepares a POST that identifies one device and one user, each as optional text in the body
 * dictionary.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Asks when a device last uploaded data for a user.
class QVGetDeviceLastUploadTimeRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVGetDeviceLastUploadTimeRequest> make() { return std::make_shared<QVGetDeviceLastUploadTimeRequest>(); }
    QVGetDeviceLastUploadTimeRequest() : QVDMBaseRequest("POST", "QVGetDeviceLastUploadTime") { }

    std::optional<std::string> deviceId() const { return bodyText("deviceId"); }
    // The two ids are independent keys, so they can be set in either order, and clearing one with
    // nullopt leaves the other in place.
    void setDeviceId(const std::optional<std::string>& deviceId) { setBodyText("deviceId", deviceId); }
    std::optional<std::string> userId() const { return bodyText("userId"); }
    void setUserId(const std::optional<std::string>& userId) { setBodyText("userId", userId); }
};
