/*
 * Prepares a GET with one property, the serial number.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Looks a device up by its serial number.
class QVGetDeviceInfoBySNRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVGetDeviceInfoBySNRequest> make() { return std::make_shared<QVGetDeviceInfoBySNRequest>(); }
    QVGetDeviceInfoBySNRequest() : QVDMBaseRequest("GET", "QVGetDeviceInfoBySN") { }

    std::optional<std::string> sn() const { return bodyText("sn"); }
    // Although the method is GET, the value goes into the same body dictionary that the POST
    // requests use.
    void setSn(const std::optional<std::string>& sn) { setBodyText("sn", sn); }
};
