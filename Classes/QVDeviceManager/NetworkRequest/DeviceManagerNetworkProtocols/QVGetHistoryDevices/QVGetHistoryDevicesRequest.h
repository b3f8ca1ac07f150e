/*
 * Prepares a POST whose one body property is the user id.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// The devices a user had bound before.
class QVGetHistoryDevicesRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVGetHistoryDevicesRequest> make() { return std::make_shared<QVGetHistoryDevicesRequest>(); }
    QVGetHistoryDevicesRequest() : QVDMBaseRequest("POST", "QVGetHistoryDevices") { }

    std::optional<std::string> userId() const { return bodyText("userId"); }
    // A request made without this call has no "userId" key, and the getter then returns nullopt.
    void setUserId(const std::optional<std::string>& userId) { setBodyText("userId", userId); }
};
