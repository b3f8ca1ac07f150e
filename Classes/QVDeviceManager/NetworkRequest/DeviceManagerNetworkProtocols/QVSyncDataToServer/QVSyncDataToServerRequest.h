/*
 * Prepares a POST with three independent row sets, each stored as a whole JSON value under its own
 * key.
 */
#pragma once

#include "QVDeviceManager/NetworkRequest/QVDMBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Pushes changed rows: lists of row dictionaries.
class QVSyncDataToServerRequest : public QVDMBaseRequest {
public:
    static std::shared_ptr<QVSyncDataToServerRequest> make() { return std::make_shared<QVSyncDataToServerRequest>(); }
    QVSyncDataToServerRequest() : QVDMBaseRequest("POST", "QVSyncDataToServer") { }

    const Value& devices() const { return bodyValue("devices"); }
    // Replaces the whole set instead of appending to it. The value is taken by value and moved on,
    // so a caller that is done with its rows can move them in.
    void setDevices(Value devices) { setBodyValue("devices", std::move(devices)); }
    const Value& deviceStatus() const { return bodyValue("deviceStatus"); }
    void setDeviceStatus(Value deviceStatus) { setBodyValue("deviceStatus", std::move(deviceStatus)); }
    const Value& deviceSettings() const { return bodyValue("deviceSettings"); }
    void setDeviceSettings(Value deviceSettings) { setBodyValue("deviceSettings", std::move(deviceSettings)); }
};
