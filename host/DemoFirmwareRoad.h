#pragma once

#include "DemoDeviceNavigation.h"
#include "DemoOutcome.h"
#include "DemoRoad.h"

#include "foundation/Value.h"

#include <memory>
#include <optional>

class QVDevice;
class QVWOTAInfoViewController;
class QVWOTAUpgradingViewController;

// Firmware upgrades from a device's detail screen: the host's pop-up and the framework's info
// screen, the failures on the way, each tried again, and the older family's unpairing steps.
class DemoFirmwareRoad : public DemoRoad {
public:
    DemoFirmwareRoad(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture, FaultSetter fault);

    // The host asks for newer firmware and shows its pop-up over the wristband's details; its
    // upgrade button opens the info screen. Bluetooth off stops the upgrade there; the file's
    // download fails once, the wristband fails once part-way, each retried from the failure's
    // alert; then the ring to success and the version stored.
    DemoOutcome upgrade(const std::string& wristbandMac, const std::string& newVersion);
    // A wristband of the older family: the upgrade first shows the steps to unpair it, the
    // ready alert, and the pairing hint on the upgrading screen; then the upgrade to the version.
    DemoOutcome upgradeOlderBand(const std::string& mac, const std::string& newVersion);

private:
    // The server's newer firmware for the device; nullopt when it offers none.
    std::optional<Value> firmwareOffer(const QVDevice& device) const;
    // The framework's checks before an upgrade pass.
    bool canUpgrade(const std::shared_ptr<QVDevice>& device) const;
    // The info screen for the offer pushed; null when it does not come.
    QVWOTAInfoViewController* pushInfo(const std::shared_ptr<QVDevice>& device, const Value& offer) const;
    // The host's pop-up for the offer, and its upgrade button.
    bool popUp(const QVDevice& device, const Value& offer) const;
    // The upgrade button with Bluetooth off; what went wrong, if anything.
    std::optional<std::string> bluetoothOff(QVWOTAInfoViewController& info, const std::shared_ptr<QVDevice>& device) const;
    // A failed download, a failure part-way, each tried again, then the upgrade to the version.
    std::optional<std::string> failuresThenSuccess(QVWOTAUpgradingViewController& upgrading, const std::string& mac, const std::string& newVersion) const;
    // The older band's unpairing steps and the ready alert; what went wrong, if anything.
    std::optional<std::string> unpairFirst(QVWOTAInfoViewController& info) const;
    // The older band's pairing hint and upgrade to the end; what went wrong, if anything.
    std::optional<std::string> olderBandUpgrades(QVWOTAUpgradingViewController& upgrading, const std::string& mac, const std::string& newVersion) const;

    FaultSetter m_fault;
    DemoDeviceNavigation m_devices;
};
