/*
 * Prepares a POST whose one body property is the device id.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// The Wi-Fi network a device was last matched with.
class QVGetMatchingWifiInfoRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVGetMatchingWifiInfoRequest> make() { return std::make_shared<QVGetMatchingWifiInfoRequest>(); }
    QVGetMatchingWifiInfoRequest() : QVDMBaseRequest("POST", "QVGetMatchingWifiInfo") { }

    std::optional<std::string> deviceId() const { return bodyText("deviceId"); }
    // Only the device is named, with no user id among the properties; nullopt takes the key out of
    // the body again.
    void setDeviceId(const std::optional<std::string>& deviceId) { setBodyText("deviceId", deviceId); }
};
