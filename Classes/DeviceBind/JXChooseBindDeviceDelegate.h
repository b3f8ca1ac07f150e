#pragma once

#include <memory>

class QVDevice;

// Hears which found device the user wants to bind.
class JXChooseBindDeviceDelegate {
public:
    virtual ~JXChooseBindDeviceDelegate() = default;
    virtual void chooseDevice(const std::shared_ptr<QVDevice>& device) = 0;
};
