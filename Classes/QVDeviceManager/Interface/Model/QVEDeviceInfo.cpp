/*
 * Renders a device's details as text by way of a dictionary handed to QVModelDescription.
 */
#include "QVDeviceManager/Interface/Model/QVEDeviceInfo.h"

#include "QVDeviceManager/Interface/Model/QVModelDescription.h"
#include "foundation/Value.h"

std::string QVEDeviceInfo::description() const
{
    Value dictionary = Value::object();
    // An unset string adds no key, which keeps it distinct from an empty one.
    auto addIfSet = [](Value& into, const char* key, const std::optional<std::string>& value) {
        if (value)
            into[key] = *value;
    };
    addIfSet(dictionary, "displayName", displayName);
    addIfSet(dictionary, "name", name);
    addIfSet(dictionary, "mac", mac);
    addIfSet(dictionary, "model", model);
    addIfSet(dictionary, "protocolType", protocolType);
    // Added without a test, as are isReg and deviceType, so these three keys are present whatever
    // their values.
    dictionary["rssi"] = rssi;
    dictionary["isReg"] = isReg;
    addIfSet(dictionary, "vendorID", vendorID);
    addIfSet(dictionary, "broadcastId", broadcastId);
    dictionary["deviceType"] = deviceType;
    return QVModelDescription(dictionary);
}
