/*
 * Prepares a POST that pairs a device id with a network name, both as optional text in the body.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Reports the Wi-Fi network a device was matched with.
class QVMatchingWifiRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVMatchingWifiRequest> make() { return std::make_shared<QVMatchingWifiRequest>(); }
    QVMatchingWifiRequest() : QVDMBaseRequest("POST", "QVMatchingWifi") { }

    std::optional<std::string> deviceId() const { return bodyText("deviceId"); }
    void setDeviceId(const std::optional<std::string>& deviceId) { setBodyText("deviceId", deviceId); }
    std::optional<std::string> ssid() const { return bodyText("ssid"); }
    // Only the network's name is offered as a property, not its password. The name is stored
    // unchanged, including an empty one.
    void setSsid(const std::optional<std::string>& ssid) { setBodyText("ssid", ssid); }
};
