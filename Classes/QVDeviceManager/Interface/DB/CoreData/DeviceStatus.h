/*
 * Gives typed access to a stored status row, which belongs to a device through the deviceId text.
 * Values live in the managed object under their string keys; unset texts read as nullopt and unset
 * integers as 0.
 */
#pragma once

#include "coredata/NSFetchRequest.h"
#include "coredata/NSManagedObject.h"

#include <optional>
#include <string>

// A row of the per-user store's DeviceStatus entity.
class DeviceStatus : public NSManagedObject {
public:
    static NSFetchRequest fetchRequest() { return NSFetchRequest::fetchRequestWithEntityName("DeviceStatus"); }

    long long battery() const { return integerForKey("battery").value_or(0); }
    void setBattery(long long value) { setValueForKey("battery", value); }
    long long batteryChangeTime() const { return integerForKey("batteryChangeTime").value_or(0); }
    void setBatteryChangeTime(long long value) { setValueForKey("batteryChangeTime", value); }
    long long created() const { return integerForKey("created").value_or(0); }
    void setCreated(long long value) { setValueForKey("created", value); }
    // This names the device, while id names the status row itself; the two have separate lookups
    // and must not be swapped.
    std::optional<std::string> deviceId() const { return stringForKey("deviceId"); }
    void setDeviceId(std::optional<std::string> value) { setValueForKey("deviceId", value ? Value(*value) : Value()); }
    std::optional<std::string> id() const { return stringForKey("id"); }
    void setId(std::optional<std::string> value) { setValueForKey("id", value ? Value(*value) : Value()); }
    long long isDelete() const { return integerForKey("isDelete").value_or(0); }
    void setIsDelete(long long value) { setValueForKey("isDelete", value); }
    long long netType() const { return integerForKey("netType").value_or(0); }
    void setNetType(long long value) { setValueForKey("netType", value); }
    // Kept as an integer, so an unset value and a stored 0 both read as 0.
    long long online() const { return integerForKey("online").value_or(0); }
    void setOnline(long long value) { setValueForKey("online", value); }
    // getNosyncDeviceStatus collects rows with 0; a pull writes 1 and skips existing rows that
    // isUnsynced reports.
    long long syncFlag() const { return integerForKey("syncFlag").value_or(0); }
    void setSyncFlag(long long value) { setValueForKey("syncFlag", value); }
    long long updated() const { return integerForKey("updated").value_or(0); }
    void setUpdated(long long value) { setValueForKey("updated", value); }
};
