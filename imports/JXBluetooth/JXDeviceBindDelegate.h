#pragma once

#include "JXBluetooth/JXDeviceProtocol.h"

#include <memory>

// States a binding reports. Any value not listed here means the device asks for a random code.
enum class JXDeviceBindState : unsigned {
    RandomCodeNeeded = 0,
    NotRegistered = 1,
    BindConfirmed = 2,
    MatchingConfirmed = 4,
    ConnectFailed = 5,
    Failed = 6,
    RandomCodeWrong = 7,
};

class JXDeviceBindDelegate {
public:
    virtual ~JXDeviceBindDelegate() = default;

    // Called on the framework's own thread.
    virtual void device(const std::shared_ptr<JXDeviceProtocol>& device, unsigned bindState) = 0;
};
