/*
 * Prepares a POST that carries a device id and the two version texts, all stored in the base
 * class's body dictionary.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Asks for a newer firmware of a device.
class QVGetLastFirmwareRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVGetLastFirmwareRequest> make() { return std::make_shared<QVGetLastFirmwareRequest>(); }
    QVGetLastFirmwareRequest() : QVDMBaseRequest("POST", "QVGetLastFirmware") { }

    std::optional<std::string> deviceId() const { return bodyText("deviceId"); }
    void setDeviceId(const std::optional<std::string>& deviceId) { setBodyText("deviceId", deviceId); }
    std::optional<std::string> hardwareVersion() const { return bodyText("hardwareVersion"); }
    // Versions are passed on as text and are neither parsed nor compared here, so "1.10" and "1.9"
    // are just two different strings. An unset version is left out of the body.
    void setHardwareVersion(const std::optional<std::string>& hardwareVersion) { setBodyText("hardwareVersion", hardwareVersion); }
    std::optional<std::string> softwareVersion() const { return bodyText("softwareVersion"); }
    void setSoftwareVersion(const std::optional<std::string>& softwareVersion) { setBodyText("softwareVersion", softwareVersion); }
};
