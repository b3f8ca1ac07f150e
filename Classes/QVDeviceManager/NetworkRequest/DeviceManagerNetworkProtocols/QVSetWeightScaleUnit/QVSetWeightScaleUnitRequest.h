/*
 * Prepares a POST that pairs the scale's device id with a unit, both as text in the body.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Sets the weight unit a scale shows.
class QVSetWeightScaleUnitRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVSetWeightScaleUnitRequest> make() { return std::make_shared<QVSetWeightScaleUnitRequest>(); }
    QVSetWeightScaleUnitRequest() : QVDMBaseRequest("POST", "QVSetWeightScaleUnit") { }

    std::optional<std::string> deviceId() const { return bodyText("deviceId"); }
    void setDeviceId(const std::optional<std::string>& deviceId) { setBodyText("deviceId", deviceId); }
    std::optional<std::string> unit() const { return bodyText("unit"); }
    // The unit is a string that is not checked against a list, so the caller must pass the form
    // the server expects.
    void setUnit(const std::optional<std::string>& unit) { setBodyText("unit", unit); }
};
