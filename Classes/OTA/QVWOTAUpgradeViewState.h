#pragma once

// The three faces of the upgrading screen.
enum class QVWOTAUpgradeViewState : int {
    Upgrading = 0,
    Succeeded = 1,
    Failed = 2,
};

// Why an upgrade failed; meaningful with QVWOTAUpgradeViewState::Failed.
enum class QVWOTAUpgradeFailedReason : int {
    None = 0,
    DownloadFailed = 1,
    DeviceUpgradeFailed = 2,
    NoDeviceProgress = 3,
    EnterDFUModeFailed = 4,
    LowBattery = 5,
};
