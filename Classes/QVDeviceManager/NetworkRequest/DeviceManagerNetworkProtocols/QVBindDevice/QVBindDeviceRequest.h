#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Binds the device of a QR code to a user, in a slot of the device's users.
class QVBindDeviceRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVBindDeviceRequest> make() { return std::make_shared<QVBindDeviceRequest>(); }
    QVBindDeviceRequest() : QVDMBaseRequest("POST", "QVBindDevice") { }

    std::optional<std::string> qrcode() const { return bodyText("qrcode"); }
    void setQrcode(const std::optional<std::string>& qrcode) { setBodyText("qrcode", qrcode); }
    std::optional<std::string> userId() const { return bodyText("userId"); }
    void setUserId(const std::optional<std::string>& userId) { setBodyText("userId", userId); }
    std::optional<long long> userNo() const { return bodyNumber("userNo"); }
    void setUserNo(std::optional<long long> userNo) { setBodyNumber("userNo", userNo); }
};
