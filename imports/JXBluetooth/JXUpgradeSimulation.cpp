/*
 * Plays an upgrade as a chain of steps one second apart. startLocked either refuses it or records
 * it on the device, step reports progress and plans its successor, and endLocked delivers the
 * result and clears the record. Each accepted start takes a new epoch, so a step left over from an
 * ended upgrade stops.
 */
#include "JXBluetooth/JXUpgradeSimulation.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr double kStartSeconds = 1.0;
constexpr double kStepSeconds = 1.0;
constexpr int kStepPercent = 10;

bool isUsableFirmwareFile(const NSURL& url)
{
    if (!url.isFileURL())
        return false;
    // The error_code overloads keep a file that vanishes between the checks from throwing.
    // file_size then returns a huge value, hence the final test of error.
    std::error_code error;
    std::filesystem::path path = url.path();
    return !path.empty() && std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0 && !error;
}

}

void JXUpgradeSimulation::startLocked(const std::string& mac, const NSURL& file, JXDeviceManagerProtocol::ProgressHandler progress,
    JXDeviceManagerProtocol::ResultHandler result)
{
    auto* device = m_context.findLocked(mac);
    std::optional<JXOtaResult> refusal;
    if (!device || !m_context.poweredOn || device->connectStatus() != JXDeviceConnectStatus::Connected)
        refusal = JXOtaResult::NotConnected;
    else if (device->upgrade.running)
        refusal = JXOtaResult::Busy;
    else if (!isUsableFirmwareFile(file))
        refusal = JXOtaResult::FileInvalid;
    if (refusal) {
        m_context.log("upgrade of " + mac + " refused: " + std::to_string(static_cast<int>(*refusal)));
        m_context.deliver([result = std::move(result), code = static_cast<int>(*refusal)] {
            if (result)
                result(code);
        });
        return;
    }
    // A script serves one accepted upgrade; a start refused above leaves it for the next try.
    JXUpgradeScript script = device->scriptedUpgrade.value_or(JXUpgradeScript {});
    device->scriptedUpgrade.reset();
    script.stopPercent = std::clamp(script.stopPercent, 0, 100);
    std::uint64_t epoch = m_context.newEpochLocked();
    device->upgrade = JXVirtualDevice::Upgrade { true, epoch, script, 0, std::move(progress), std::move(result) };
    m_context.log("upgrade of " + device->mac() + " started");
    m_context.after(kStartSeconds, [this, mac = device->mac(), epoch] { step(mac, epoch); });
}

// With stopPercent 25 the reports are 0, 10, 20 and 25, at 1, 2, 3 and 4 s, and unless the script
// stalls the last step also ends the upgrade.
void JXUpgradeSimulation::step(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_context.mutex);
    auto* device = m_context.findLocked(mac);
    if (!device || !device->upgrade.running || device->upgrade.epoch != epoch)
        return;
    auto& upgrade = device->upgrade;
    m_context.deliver([progress = upgrade.progress, percent = upgrade.percent] {
        if (progress)
            progress(percent);
    });
    if (upgrade.percent < upgrade.script.stopPercent) {
        upgrade.percent = std::min(upgrade.percent + kStepPercent, upgrade.script.stopPercent);
        m_context.after(kStepSeconds, [this, mac, epoch] { step(mac, epoch); });
        return;
    }
    // running stays set with no further step planned, so a new start on the connected device is
    // refused as Busy until endLocked clears it.
    if (upgrade.script.stalls) {
        m_context.log("upgrade of " + mac + " stalls at " + std::to_string(upgrade.percent) + "%");
        return;
    }
    // Set before the result is delivered, so the result handler already finds the new version.
    if (upgrade.script.result == 0 && !upgrade.script.newFirmwareVersion.empty())
        device->live()->setSoftwareVersion(upgrade.script.newFirmwareVersion);
    endLocked(*device, upgrade.script.result);
}

// Clearing the record makes a second call do nothing, so the result is delivered once.
void JXUpgradeSimulation::endLocked(JXVirtualDevice& device, int result)
{
    if (!device.upgrade.running)
        return;
    m_context.log("upgrade of " + device.mac() + " ended: " + std::to_string(result));
    m_context.deliver([handler = std::move(device.upgrade.result), result] {
        if (handler)
            handler(result);
    });
    device.upgrade = JXVirtualDevice::Upgrade {};
}

void JXUpgradeSimulation::cancelLocked(const std::string& mac)
{
    if (auto* device = m_context.findLocked(mac))
        endLocked(*device, static_cast<int>(JXOtaResult::Cancelled));
}
