#pragma once

#include <string>

// What the host application gives initWithConfig once per process.
struct QVBluetoothUIConfig {
    // The application key; also the application id of the Bluetooth framework.
    std::string appKey;
    // Used only for the login.
    std::string appSecret;
    // The tenant name; becomes the account's tenantName.
    std::string tn;
    // Turns on log printing and the page console.
    bool debug { false };

    bool isDebug() const { return debug; }
};
