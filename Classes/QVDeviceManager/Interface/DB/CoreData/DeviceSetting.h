/*
 * Gives typed access to one stored setting of a device, tied to it by the deviceId text. Values
 * live in the managed object under their string keys; unset texts read as nullopt and unset
 * integers as 0.
 */
#pragma once

#include "coredata/NSFetchRequest.h"
#include "coredata/NSManagedObject.h"

#include <optional>
#include <string>

// A row of the per-user store's DeviceSetting entity.
class DeviceSetting : public NSManagedObject {
public:
    static NSFetchRequest fetchRequest() { return NSFetchRequest::fetchRequestWithEntityName("DeviceSetting"); }

    std::optional<std::string> content() const { return stringForKey("content"); }
    void setContent(std::optional<std::string> value) { setValueForKey("content", value ? Value(*value) : Value()); }
    long long created() const { return integerForKey("created").value_or(0); }
    void setCreated(long long value) { setValueForKey("created", value); }
    std::optional<std::string> deviceId() const { return stringForKey("deviceId"); }
    void setDeviceId(std::optional<std::string> value) { setValueForKey("deviceId", value ? Value(*value) : Value()); }
    std::optional<std::string> id() const { return stringForKey("id"); }
    void setId(std::optional<std::string> value) { setValueForKey("id", value ? Value(*value) : Value()); }
    // The lookups by device ask for 0, so setting 1 hides the row from them while
    // deviceSettingWithId still finds it.
    long long isDelete() const { return integerForKey("isDelete").value_or(0); }
    void setIsDelete(long long value) { setValueForKey("isDelete", value); }
    // Picks the kind of setting within a device; deleteAllAlarmClockWithDeviceId, for one, selects
    // the rows holding "AlarmClockCfg".
    std::optional<std::string> settingClass() const { return stringForKey("settingClass"); }
    void setSettingClass(std::optional<std::string> value) { setValueForKey("settingClass", value ? Value(*value) : Value()); }
    long long settingTime() const { return integerForKey("settingTime").value_or(0); }
    void setSettingTime(long long value) { setValueForKey("settingTime", value); }
    // getNosyncDeviceSetting collects rows with 0; a pull writes 1 and skips existing rows that
    // isUnsynced reports.
    long long syncFlag() const { return integerForKey("syncFlag").value_or(0); }
    void setSyncFlag(long long value) { setValueForKey("syncFlag", value); }
    long long updated() const { return integerForKey("updated").value_or(0); }
    void setUpdated(long long value) { setValueForKey("updated", value); }
};
