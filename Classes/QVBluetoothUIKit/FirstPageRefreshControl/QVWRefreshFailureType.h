#pragma once

// Why a sync failed; values from 8 on read as a server error.
enum class QVWRefreshFailureType : unsigned {
    BandConnectionFailed = 0,
    BluetoothOff = 1,
    BandBatteryLow = 2,
    BandBatteryTooLowForHeartRate = 3,
    NetworkError = 4,
    ServerError = 5,
    UploadFailed = 6,
    BluetoothPermissionDenied = 7,
};
