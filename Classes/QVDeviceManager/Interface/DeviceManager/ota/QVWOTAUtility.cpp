/*
 * Decides whether a device can take a firmware update now, sorts devices into families by their
 * type number, and keeps update state in the user defaults. That state is of two kinds: the
 * version a user chose to ignore, one per device, and a data dictionary per device and version
 * before the update. Storing, reading and clearing build their keys through the same two generate
 * functions, so they meet at the same entry.
 */
#include "QVDeviceManager/Interface/DeviceManager/ota/QVWOTAUtility.h"

#include "JXBluetooth/JXDeviceProtocol.h"
#include "QVDeviceManager/ConstantConversion/QVDevice+QVWDeviceUtility.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/NSUserDefaults.h"

#include <algorithm>
#include <array>

void QVWOTAUtility::canUpgradeDevice(const std::shared_ptr<QVDevice>& device, std::function<void(QVWOTAUpgradeCheckResult)> completion)
{
    // The checks and the completion run later on the main queue, even when called from it. The
    // block holds the device until then. The first failing check decides the result: with no
    // network and Bluetooth off, NoNetwork is reported. A null device counts as not connected.
    dispatch_async(dispatch_get_main_queue(), [device, completion] {
        QVWOTAUpgradeCheckResult result = QVWOTAUpgradeCheckResult::CanUpgrade;
        if (!ServerCommunicationManager::isReachable())
            result = QVWOTAUpgradeCheckResult::NoNetwork;
        else if (!QVDeviceManager::shareInstance()->isBluetoothEnabled())
            result = QVWOTAUpgradeCheckResult::BluetoothOff;
        else if (!device || device->connectStatus() != static_cast<unsigned>(JXDeviceConnectStatus::Connected))
            result = QVWOTAUpgradeCheckResult::DeviceNotConnected;
        if (completion)
            completion(result);
    });
}

bool QVWOTAUtility::isDeviceRondelButNotRondelPlus(const QVDevice& device)
{
    int type = QVWDU_deviceType(device);
    return type == 3 || type == 4 || type == 5;
}

bool QVWOTAUtility::isDeviceRondelPlus(const QVDevice& device)
{
    int type = QVWDU_deviceType(device);
    return type == 6 || type == 7;
}

bool QVWOTAUtility::isDeviceOTARondelPlusFamily(const QVDevice& device)
{
    // Holds both types of isDeviceRondelPlus, 6 and 7, but not 3, 4 or 5; a type outside the list
    // can still pass through either of the two checks that follow.
    static constexpr std::array<int, 9> family { 6, 7, 8, 9, 10, 11, 13, 16, 37 };
    return std::ranges::find(family, QVWDU_deviceType(device)) != family.end() || QVWDU_deviceG4Family(device) || QVWDU_isPayCard(device);
}

bool QVWOTAUtility::isDeviceRondelButNotRondelPlusAndFirmwareLowerThanV207(const QVDevice& device)
{
    // A device without a known software version gets number 0 and so counts as lower than 46.
    return isDeviceRondelButNotRondelPlus(device) && versionNumber(device.softwareVersion().value_or("")) < 46;
}

long long QVWOTAUtility::versionNumber(const std::string& version)
{
    // The first character is skipped as a prefix, so "V46" is read from "46". The empty case is
    // handled first because substr(1) would throw on an empty string.
    return version.empty() ? 0 : integerValue(std::string_view(version).substr(1));
}

std::optional<std::string> QVWOTAUtility::generateIgnoreDeviceUpdateKeyWithDeviceId(const std::optional<std::string>& deviceId)
{
    if (!deviceId)
        return std::nullopt;
    return "kQVWOTAIgnoreDeviceUpdateKey_" + *deviceId;
}

void QVWOTAUtility::ignoreFirtPageDeviceUpdateWithDeviceId(const std::optional<std::string>& deviceId, const std::optional<std::string>& sofewareVersion)
{
    if (!deviceId || !sofewareVersion)
        return;
    // The key holds the device id alone, so ignoring a newer version replaces the one ignored
    // before.
    NSUserDefaults::standardUserDefaults().setObject(*sofewareVersion, *generateIgnoreDeviceUpdateKeyWithDeviceId(deviceId));
}

bool QVWOTAUtility::isIgnoredFirtPageDeviceUpdateWithDeviceId(const std::optional<std::string>& deviceId, const std::optional<std::string>& sofewareVersion)
{
    auto key = generateIgnoreDeviceUpdateKeyWithDeviceId(deviceId);
    if (!key || !sofewareVersion || sofewareVersion->empty())
        return false;
    auto ignored = NSUserDefaults::standardUserDefaults().stringForKey(*key);
    // Versions are compared by number, not as text, so two that differ only in their first
    // character match. Any other number is not ignored.
    return ignored && !ignored->empty() && versionNumber(*ignored) == versionNumber(*sofewareVersion);
}

std::optional<std::string> QVWOTAUtility::generateOTADataDictKeyWithDeviceId(const std::optional<std::string>& deviceId,
    const std::optional<std::string>& sofewareVersionBeforeUpdate)
{
    if (!deviceId || !sofewareVersionBeforeUpdate)
        return std::nullopt;
    // Device "a" at version "V12" gives "kQVWOTADataDictKey_a_V12"; once the device reports
    // another version, this entry is no longer found under it.
    return "kQVWOTADataDictKey_" + *deviceId + "_" + *sofewareVersionBeforeUpdate;
}

void QVWOTAUtility::storeOTADataDict(const Value& dataDict, const std::optional<std::string>& deviceId, const std::optional<std::string>& sofewareVersionBeforeUpdate)
{
    auto key = generateOTADataDictKeyWithDeviceId(deviceId, sofewareVersionBeforeUpdate);
    // A null dictionary leaves an entry stored earlier in place; removing one takes
    // clearOTADataDictForDeviceIdDeviceId.
    if (!key || dataDict.is_null())
        return;
    NSUserDefaults::standardUserDefaults().setObject(dataDict, *key);
}

Value QVWOTAUtility::OTADataDictForDeviceIdDeviceId(const std::optional<std::string>& deviceId, const std::optional<std::string>& sofewareVersionBeforeUpdate)
{
    auto key = generateOTADataDictKeyWithDeviceId(deviceId, sofewareVersionBeforeUpdate);
    if (!key)
        return Value();
    Value stored = NSUserDefaults::standardUserDefaults().objectForKey(*key);
    // Callers get either an object or a null Value, whether the entry is absent or of another
    // kind.
    return stored.is_object() ? stored : Value();
}

void QVWOTAUtility::clearOTADataDictForDeviceIdDeviceId(const std::optional<std::string>& deviceId, const std::optional<std::string>& sofewareVersionBeforeUpdate)
{
    if (auto key = generateOTADataDictKeyWithDeviceId(deviceId, sofewareVersionBeforeUpdate))
        NSUserDefaults::standardUserDefaults().removeObjectForKey(*key);
}
