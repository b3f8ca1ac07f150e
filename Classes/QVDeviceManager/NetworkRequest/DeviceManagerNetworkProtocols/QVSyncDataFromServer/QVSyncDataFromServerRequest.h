#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Pulls what changed on the server since the stamp of the last pull.
class QVSyncDataFromServerRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVSyncDataFromServerRequest> make() { return std::make_shared<QVSyncDataFromServerRequest>(); }
    QVSyncDataFromServerRequest() : QVDMBaseRequest("POST", "QVSyncDataFromServer") { }

    const Value& ts() const { return bodyValue("ts"); }
    void setTs(Value ts) { setBodyValue("ts", std::move(ts)); }
};
