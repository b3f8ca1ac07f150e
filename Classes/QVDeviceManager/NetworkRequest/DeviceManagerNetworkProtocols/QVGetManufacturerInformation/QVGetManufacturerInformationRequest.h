/*
 * Prepares a GET whose one property is stored under the key "id".
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Looks a manufacturer up by id.
class QVGetManufacturerInformationRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVGetManufacturerInformationRequest> make() { return std::make_shared<QVGetManufacturerInformationRequest>(); }
    QVGetManufacturerInformationRequest() : QVDMBaseRequest("GET", "QVGetManufacturerInformation") { }

    std::optional<std::string> id() const { return bodyText("id"); }
    // The id is text even if it looks like a number: "42" is stored as a string, and nullopt
    // removes it.
    void setId(const std::optional<std::string>& id) { setBodyText("id", id); }
};
