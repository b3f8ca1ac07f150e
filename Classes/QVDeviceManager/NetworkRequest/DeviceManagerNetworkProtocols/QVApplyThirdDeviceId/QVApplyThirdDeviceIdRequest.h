/*
 * Builds a POST whose body describes the device through seven optional text properties. The class
 * has no fields of its own: each setter writes into the body dictionary held by the base class,
 * and each getter reads the same key back. A property that was never set therefore reads as
 * nullopt and has no key in the body.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Applies for a server id for a device of another maker.
class QVApplyThirdDeviceIdRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVApplyThirdDeviceIdRequest> make() { return std::make_shared<QVApplyThirdDeviceIdRequest>(); }
    QVApplyThirdDeviceIdRequest() : QVDMBaseRequest("POST", "QVApplyThirdDeviceId") { }

    std::optional<std::string> mac() const { return bodyText("mac"); }
    // Passing nullopt takes the "mac" key out again, while an empty string is a value and stays in
    // the body.
    void setMac(const std::optional<std::string>& mac) { setBodyText("mac", mac); }
    std::optional<std::string> hardwareVersion() const { return bodyText("hardwareVersion"); }
    void setHardwareVersion(const std::optional<std::string>& hardwareVersion) { setBodyText("hardwareVersion", hardwareVersion); }
    std::optional<std::string> softwareVersion() const { return bodyText("softwareVersion"); }
    void setSoftwareVersion(const std::optional<std::string>& softwareVersion) { setBodyText("softwareVersion", softwareVersion); }
    std::optional<std::string> venderId() const { return bodyText("venderId"); }
    // The key is spelled "venderId" in both accessors; they must agree, or a value that was set
    // could not be read back.
    void setVenderId(const std::optional<std::string>& venderId) { setBodyText("venderId", venderId); }
    std::optional<std::string> model() const { return bodyText("model"); }
    void setModel(const std::optional<std::string>& model) { setBodyText("model", model); }
    std::optional<std::string> thirdDeviceId() const { return bodyText("thirdDeviceId"); }
    void setThirdDeviceId(const std::optional<std::string>& thirdDeviceId) { setBodyText("thirdDeviceId", thirdDeviceId); }
    std::optional<std::string> broadcastId() const { return bodyText("broadcastId"); }
    void setBroadcastId(const std::optional<std::string>& broadcastId) { setBodyText("broadcastId", broadcastId); }
};
