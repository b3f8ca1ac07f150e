/*
 * Builds a simulated device from its configuration. Gaps are filled from the model name and the
 * MAC address, and that completed copy supplies both the registered id and the live device object.
 * Battery, type and sequence number are taken as given.
 */
#include "JXBluetooth/JXVirtualDevice.h"

#include <cctype>

namespace {

std::string hexDigits(const std::string& mac, bool upper)
{
    std::string digits;
    for (char c : mac) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
    }
    return digits;
}

}

std::string JXVirtualDevice::normalizedMac(const std::string& mac)
{
    std::string upper = mac;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

JXVirtualDeviceConfig JXVirtualDevice::completed(JXVirtualDeviceConfig config)
{
    config.mac = normalizedMac(config.mac);
    if (config.name.empty())
        config.name = config.modelName;
    if (config.sn.empty())
        config.sn = "SN" + hexDigits(config.mac, true);
    // With the MAC aa:bb:0c the serial number becomes SNAABB0C and the id aabb0c. A scale gets an
    // empty id rather than none, and an id that was set, even to an empty string, is kept.
    if (!config.deviceId)
        config.deviceId = config.deviceType == static_cast<unsigned>(JXDeviceType::Scale) ? "" : hexDigits(config.mac, false);
    return config;
}

JXVirtualDevice::JXVirtualDevice(const JXVirtualDeviceConfig& config, std::uint64_t sequence)
    : registeredId(completed(config).deviceId.value_or(""))
    , battery { config.batteryPercentage, config.isCharging }
    , m_mac(normalizedMac(config.mac))
    , m_deviceType(config.deviceType)
    , m_sequence(sequence)
    , m_live(JXDevice::make(completed(config)))
{
}
