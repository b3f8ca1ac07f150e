#pragma once

#include <memory>
#include <vector>

class QVDevice;

// Hears the end of a search that found something.
class JXSearchDeviceDelegate {
public:
    virtual ~JXSearchDeviceDelegate() = default;
    // The devices found, strongest signal first.
    virtual void searchDevice(const std::vector<std::shared_ptr<QVDevice>>& devices) = 0;
};
