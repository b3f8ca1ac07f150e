/*
 * Gives typed access to the attributes of a stored device. A getter reads the attribute named by
 * its string key and a setter writes it through setValueForKey, so the class has no data members
 * of its own. Text attributes travel as optionals, where nullopt stands for no value, and integer
 * attributes read as 0 when nothing is stored. The methods at the end work out their results from
 * those attributes on each call and write nothing back.
 */
#pragma once

#include "coredata/NSFetchRequest.h"
#include "coredata/NSManagedObject.h"
#include "QVDeviceManager/Interface/Model/QVEDialProertyValue.h"

#include <vector>
#include <optional>
#include <string>

// A row of the per-user store's Device entity.
class Device : public NSManagedObject {
public:
    // The request names the entity only, so it matches deleted rows too; a filter or an order has
    // to be added by the caller.
    static NSFetchRequest fetchRequest() { return NSFetchRequest::fetchRequestWithEntityName("Device"); }

    std::optional<std::string> algorithmVersion() const { return stringForKey("algorithmVersion"); }
    // A nullopt is passed on as a null Value and an empty string as a text, so the two stay
    // distinct. The other text setters follow the same rule.
    void setAlgorithmVersion(std::optional<std::string> value) { setValueForKey("algorithmVersion", value ? Value(*value) : Value()); }
    // A missing value reads as 0, just like a stored 0, so this getter cannot tell an unknown
    // level from an empty one.
    long long battery() const { return integerForKey("battery").value_or(0); }
    void setBattery(long long value) { setValueForKey("battery", value); }
    long long bindTime() const { return integerForKey("bindTime").value_or(0); }
    void setBindTime(long long value) { setValueForKey("bindTime", value); }
    // A pull sets this and mac from QVServerRows::macAndBroadcastId after it has gone through the
    // entry's own keys, so the derived text replaces one sent under the same name.
    std::optional<std::string> broadcastId() const { return stringForKey("broadcastId"); }
    void setBroadcastId(std::optional<std::string> value) { setValueForKey("broadcastId", value ? Value(*value) : Value()); }
    long long communicationType() const { return integerForKey("communicationType").value_or(0); }
    void setCommunicationType(long long value) { setValueForKey("communicationType", value); }
    // getDeviceListWithUserId puts larger values first, so a row without this attribute counts as
    // 0 and comes after the rows with a positive one.
    long long created() const { return integerForKey("created").value_or(0); }
    void setCreated(long long value) { setValueForKey("created", value); }
    std::optional<std::string> hardwareVersion() const { return stringForKey("hardwareVersion"); }
    void setHardwareVersion(std::optional<std::string> value) { setValueForKey("hardwareVersion", value ? Value(*value) : Value()); }
    // Lookups and pulls match rows on this text. DeviceWithDictionary refuses a dictionary with an
    // empty id, and a pull passes over such an entry.
    std::optional<std::string> id() const { return stringForKey("id"); }
    void setId(std::optional<std::string> value) { setValueForKey("id", value ? Value(*value) : Value()); }
    std::optional<std::string> imgUrl() const { return stringForKey("imgUrl"); }
    void setImgUrl(std::optional<std::string> value) { setValueForKey("imgUrl", value ? Value(*value) : Value()); }
    std::optional<std::string> imsi() const { return stringForKey("imsi"); }
    void setImsi(std::optional<std::string> value) { setValueForKey("imsi", value ? Value(*value) : Value()); }
    long long isActive() const { return integerForKey("isActive").value_or(0); }
    void setIsActive(long long value) { setValueForKey("isActive", value); }
    // Lookups of current devices ask for 0 and getHistoryDeviceListWithDeviceId asks for 1. A pull
    // fills this from the server's "deleted" key and ignores a key named isDelete.
    long long isDelete() const { return integerForKey("isDelete").value_or(0); }
    void setIsDelete(long long value) { setValueForKey("isDelete", value); }
    long long lastDataTime() const { return integerForKey("lastDataTime").value_or(0); }
    void setLastDataTime(long long value) { setValueForKey("lastDataTime", value); }
    std::optional<std::string> mac() const { return stringForKey("mac"); }
    void setMac(std::optional<std::string> value) { setValueForKey("mac", value ? Value(*value) : Value()); }
    std::optional<std::string> model() const { return stringForKey("model"); }
    void setModel(std::optional<std::string> value) { setValueForKey("model", value ? Value(*value) : Value()); }
    std::optional<std::string> name() const { return stringForKey("name"); }
    void setName(std::optional<std::string> value) { setValueForKey("name", value ? Value(*value) : Value()); }
    std::optional<std::string> operationGuide() const { return stringForKey("operationGuide"); }
    void setOperationGuide(std::optional<std::string> value) { setValueForKey("operationGuide", value ? Value(*value) : Value()); }
    std::optional<std::string> password() const { return stringForKey("password"); }
    void setPassword(std::optional<std::string> value) { setValueForKey("password", value ? Value(*value) : Value()); }
    std::optional<std::string> picture() const { return stringForKey("picture"); }
    void setPicture(std::optional<std::string> value) { setValueForKey("picture", value ? Value(*value) : Value()); }
    // Holds JSON text, not a parsed value. When the server sends an array, insertOrUpdate and the
    // pull turn it into text for this attribute, and getDialProperties parses it again.
    std::optional<std::string> productProperties() const { return stringForKey("productProperties"); }
    void setProductProperties(std::optional<std::string> value) { setValueForKey("productProperties", value ? Value(*value) : Value()); }
    // Stays a text because getDeviceListWithDeviceId compares it as one; deviceType derives its
    // number from it on each call.
    std::optional<std::string> productTypeCode() const { return stringForKey("productTypeCode"); }
    void setProductTypeCode(std::optional<std::string> value) { setValueForKey("productTypeCode", value ? Value(*value) : Value()); }
    std::optional<std::string> protocolType() const { return stringForKey("protocolType"); }
    void setProtocolType(std::optional<std::string> value) { setValueForKey("protocolType", value ? Value(*value) : Value()); }
    std::optional<std::string> qrcode() const { return stringForKey("qrcode"); }
    void setQrcode(std::optional<std::string> value) { setValueForKey("qrcode", value ? Value(*value) : Value()); }
    std::optional<std::string> salesModel() const { return stringForKey("salesModel"); }
    void setSalesModel(std::optional<std::string> value) { setValueForKey("salesModel", value ? Value(*value) : Value()); }
    std::optional<std::string> simpleName() const { return stringForKey("simpleName"); }
    void setSimpleName(std::optional<std::string> value) { setValueForKey("simpleName", value ? Value(*value) : Value()); }
    long long sleepSupport() const { return integerForKey("sleepSupport").value_or(0); }
    void setSleepSupport(long long value) { setValueForKey("sleepSupport", value); }
    std::optional<std::string> sn() const { return stringForKey("sn"); }
    void setSn(std::optional<std::string> value) { setValueForKey("sn", value ? Value(*value) : Value()); }
    std::optional<std::string> sn8() const { return stringForKey("sn8"); }
    void setSn8(std::optional<std::string> value) { setValueForKey("sn8", value ? Value(*value) : Value()); }
    std::optional<std::string> softwareVersion() const { return stringForKey("softwareVersion"); }
    void setSoftwareVersion(std::optional<std::string> value) { setValueForKey("softwareVersion", value ? Value(*value) : Value()); }
    // getNosyncDevice collects the rows holding 0, and a pull writes 1 into each device it fills.
    // A pull leaves an existing device alone when isUnsynced reports it, so that local changes are
    // not overwritten.
    long long syncFlag() const { return integerForKey("syncFlag").value_or(0); }
    void setSyncFlag(long long value) { setValueForKey("syncFlag", value); }
    std::optional<std::string> thirdDeviceId() const { return stringForKey("thirdDeviceId"); }
    void setThirdDeviceId(std::optional<std::string> value) { setValueForKey("thirdDeviceId", value ? Value(*value) : Value()); }
    long long updated() const { return integerForKey("updated").value_or(0); }
    void setUpdated(long long value) { setValueForKey("updated", value); }
    std::optional<std::string> venderId() const { return stringForKey("venderId"); }
    void setVenderId(std::optional<std::string> value) { setValueForKey("venderId", value ? Value(*value) : Value()); }

    // The product type code mapped to the device-type numbers of the capability tables.
    int deviceType() const;
    // Dial styles from the product properties, by style ascending.
    std::vector<QVEDialProertyValue> getDialProperties() const;
    // Falls back from simpleName to name when the former is unset or empty, and to an empty string
    // when name is unset too.
    std::string getSimpleNameStr() const;
};
