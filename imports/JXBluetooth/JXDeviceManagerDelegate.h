#pragma once

#include <memory>

class JXDeviceManagerProtocol;

class JXDeviceManagerDelegate {
public:
    virtual ~JXDeviceManagerDelegate() = default;

    // The Bluetooth state changed; read the manager's state(). Called on the framework's own thread.
    virtual void deviceManagerStateDidUpdate(const std::shared_ptr<JXDeviceManagerProtocol>&) { }
};
