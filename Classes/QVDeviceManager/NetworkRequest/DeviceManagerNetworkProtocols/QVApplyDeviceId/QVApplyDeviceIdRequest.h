/*
 * Describes the POST request that applies for a device id. The class has no fields of its own:
 * each setter hands its value to the base class under a fixed body key, and the matching getter
 * asks for that same key. Make one, then set what is known about the device before it is sent.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Applies for a server id for a device that has none.
class QVApplyDeviceIdRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVApplyDeviceIdRequest> make() { return std::make_shared<QVApplyDeviceIdRequest>(); }
    QVApplyDeviceIdRequest() : QVDMBaseRequest("POST", "QVApplyDeviceId") { }

    // A getter and its setter must name the same key, or the getter no longer finds what was set.
    std::optional<std::string> mac() const { return bodyText("mac"); }
    void setMac(const std::optional<std::string>& mac) { setBodyText("mac", mac); }
    std::optional<std::string> hardwareVersion() const { return bodyText("hardwareVersion"); }
    void setHardwareVersion(const std::optional<std::string>& hardwareVersion) { setBodyText("hardwareVersion", hardwareVersion); }
    std::optional<std::string> softwareVersion() const { return bodyText("softwareVersion"); }
    void setSoftwareVersion(const std::optional<std::string>& softwareVersion) { setBodyText("softwareVersion", softwareVersion); }
    // The spelling venderId is part of the request body, so changing it changes what the server
    // receives.
    std::optional<std::string> venderId() const { return bodyText("venderId"); }
    void setVenderId(const std::optional<std::string>& venderId) { setBodyText("venderId", venderId); }
    // The one numeric entry, so it goes through the number helpers instead of the text ones.
    std::optional<long long> communicationType() const { return bodyNumber("communicationType"); }
    void setCommunicationType(std::optional<long long> communicationType) { setBodyNumber("communicationType", communicationType); }
    std::optional<std::string> model() const { return bodyText("model"); }
    void setModel(const std::optional<std::string>& model) { setBodyText("model", model); }
    // Kept as text so that the leading zero of a code such as "04" survives;
    // QVProductTypeCode::string() writes that form.
    std::optional<std::string> productTypeCode() const { return bodyText("productTypeCode"); }
    void setProductTypeCode(const std::optional<std::string>& productTypeCode) { setBodyText("productTypeCode", productTypeCode); }
    std::optional<std::string> name() const { return bodyText("name"); }
    void setName(const std::optional<std::string>& name) { setBodyText("name", name); }
    std::optional<std::string> salesModel() const { return bodyText("salesModel"); }
    void setSalesModel(const std::optional<std::string>& salesModel) { setBodyText("salesModel", salesModel); }
};
