#pragma once

#include "foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QVDevice;

// Keys of the firmware data dictionary, the "data" of the firmware check's reply.
inline constexpr char kQVWOTADataSoftwareVersionKey[] = "softwareVersion";
inline constexpr char kQVWOTADataDescribeKey[] = "describe";
inline constexpr char kQVWOTADataDescribeStringSeparator[] = "；";
inline constexpr char kQVWOTADataFileUrlkey[] = "fileUrl";

enum class QVWOTAUpgradeCheckResult : int {
    CanUpgrade = 1,
    NoNetwork = 2,
    BluetoothOff = 3,
    DeviceNotConnected = 4,
};

// What the firmware-upgrade screens ask before and around an upgrade: the precondition check,
// the device families that choose their flow, and the versions and firmware data they keep
// per device in the user defaults.
class QVWOTAUtility {
public:
    // Network first, then Bluetooth, then the device's connection; always answered later, on
    // the main queue.
    static void canUpgradeDevice(const std::shared_ptr<QVDevice>& device, std::function<void(QVWOTAUpgradeCheckResult)> completion);

    static bool isDeviceRondelButNotRondelPlus(const QVDevice& device);
    static bool isDeviceRondelPlus(const QVDevice& device);
    static bool isDeviceOTARondelPlusFamily(const QVDevice& device);
    // Firmware numbers are compared without their leading letter: "V45" is 45.
    static bool isDeviceRondelButNotRondelPlusAndFirmwareLowerThanV207(const QVDevice& device);

    static void ignoreFirtPageDeviceUpdateWithDeviceId(const std::optional<std::string>& deviceId, const std::optional<std::string>& sofewareVersion);
    static bool isIgnoredFirtPageDeviceUpdateWithDeviceId(const std::optional<std::string>& deviceId, const std::optional<std::string>& sofewareVersion);
    static std::optional<std::string> generateIgnoreDeviceUpdateKeyWithDeviceId(const std::optional<std::string>& deviceId);

    static void storeOTADataDict(const Value& dataDict, const std::optional<std::string>& deviceId, const std::optional<std::string>& sofewareVersionBeforeUpdate);
    // Null when nothing is stored.
    static Value OTADataDictForDeviceIdDeviceId(const std::optional<std::string>& deviceId, const std::optional<std::string>& sofewareVersionBeforeUpdate);
    static void clearOTADataDictForDeviceIdDeviceId(const std::optional<std::string>& deviceId, const std::optional<std::string>& sofewareVersionBeforeUpdate);
    static std::optional<std::string> generateOTADataDictKeyWithDeviceId(const std::optional<std::string>& deviceId,
        const std::optional<std::string>& sofewareVersionBeforeUpdate);

private:
    // The version's number after its first character.
    static long long versionNumber(const std::string& version);
};
