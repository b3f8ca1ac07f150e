/*
 * Renders the reported fields as text by collecting them in a dictionary for QVModelDescription.
 */
#include "QVDeviceManager/Interface/Model/QVEApplyDeviceIdInfo.h"

#include "QVDeviceManager/Interface/Model/QVModelDescription.h"
#include "foundation/Value.h"

std::string QVEApplyDeviceIdInfo::description() const
{
    Value dictionary = Value::object();
    // Only an unset optional is skipped; a set but empty string still gets its key.
    auto add = [&](const char* key, const std::optional<std::string>& value) {
        if (value)
            dictionary[key] = *value;
    };
    add("mac", mac);
    add("hardwareVersion", hardwareVersion);
    add("softwareVersion", softwareVersion);
    add("algorithmVersion", algorithmVersion);
    add("venderId", venderId);
    add("productTypeCode", productTypeCode);
    add("model", model);
    add("salesModel", salesModel);
    add("name", name);
    // A plain number has no unset state, so it is added even when 0.
    dictionary["communicationType"] = communicationType;
    add("thirdDeviceId", thirdDeviceId);
    add("broadcastId", broadcastId);
    return QVModelDescription(dictionary);
}
