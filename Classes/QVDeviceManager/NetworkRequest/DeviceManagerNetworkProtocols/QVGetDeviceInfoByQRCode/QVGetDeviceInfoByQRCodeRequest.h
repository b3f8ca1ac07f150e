/*
 * Prepares a POST with the code's text as its one body property.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Looks a device up by its QR code.
class QVGetDeviceInfoByQRCodeRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVGetDeviceInfoByQRCodeRequest> make() { return std::make_shared<QVGetDeviceInfoByQRCodeRequest>(); }
    QVGetDeviceInfoByQRCodeRequest() : QVDMBaseRequest("POST", "QVGetDeviceInfoByQRCode") { }

    std::optional<std::string> qrcode() const { return bodyText("qrcode"); }
    // The text is stored as given, without parsing or checking; nullopt removes the key from the
    // body.
    void setQrcode(const std::optional<std::string>& qrcode) { setBodyText("qrcode", qrcode); }
};
