/*
 * Gives typed access to a row that links a user to a device and carries that user's personal data.
 * The link runs through the integer userId and the text deviceId, and getDeviceUserListWithUserId
 * follows it to find a user's devices. Values live in the managed object under their string keys;
 * unset texts read as nullopt and unset integers as 0.
 */
#pragma once

#include "coredata/NSFetchRequest.h"
#include "coredata/NSManagedObject.h"

#include <optional>
#include <string>

// A row of the per-user store's DeviceUser entity.
class DeviceUser : public NSManagedObject {
public:
    static NSFetchRequest fetchRequest() { return NSFetchRequest::fetchRequestWithEntityName("DeviceUser"); }

    long long birthday() const { return integerForKey("birthday").value_or(0); }
    void setBirthday(long long value) { setValueForKey("birthday", value); }
    long long created() const { return integerForKey("created").value_or(0); }
    void setCreated(long long value) { setValueForKey("created", value); }
    std::optional<std::string> deviceId() const { return stringForKey("deviceId"); }
    void setDeviceId(std::optional<std::string> value) { setValueForKey("deviceId", value ? Value(*value) : Value()); }
    std::optional<std::string> headimg() const { return stringForKey("headimg"); }
    void setHeadimg(std::optional<std::string> value) { setValueForKey("headimg", value ? Value(*value) : Value()); }
    long long height() const { return integerForKey("height").value_or(0); }
    void setHeight(long long value) { setValueForKey("height", value); }
    // Identifies this row, not the user: one userId can appear in several rows, each with its own
    // id.
    std::optional<std::string> id() const { return stringForKey("id"); }
    void setId(std::optional<std::string> value) { setValueForKey("id", value ? Value(*value) : Value()); }
    // Lookups by user or device ask for 0; deleteDeviceUserWithUserId sets 1 and keeps the row.
    long long isDelete() const { return integerForKey("isDelete").value_or(0); }
    void setIsDelete(long long value) { setValueForKey("isDelete", value); }
    std::optional<std::string> nickname() const { return stringForKey("nickname"); }
    void setNickname(std::optional<std::string> value) { setValueForKey("nickname", value ? Value(*value) : Value()); }
    long long sex() const { return integerForKey("sex").value_or(0); }
    void setSex(long long value) { setValueForKey("sex", value); }
    // A pull writes 1 here. Unlike for the other pulled entities, it overwrites an existing row
    // whatever this flag held.
    long long syncFlag() const { return integerForKey("syncFlag").value_or(0); }
    void setSyncFlag(long long value) { setValueForKey("syncFlag", value); }
    long long updated() const { return integerForKey("updated").value_or(0); }
    void setUpdated(long long value) { setValueForKey("updated", value); }
    long long userId() const { return integerForKey("userId").value_or(0); }
    void setUserId(long long value) { setValueForKey("userId", value); }
    long long userNo() const { return integerForKey("userNo").value_or(0); }
    void setUserNo(long long value) { setValueForKey("userNo", value); }
    long long weight() const { return integerForKey("weight").value_or(0); }
    void setWeight(long long value) { setValueForKey("weight", value); }
};
