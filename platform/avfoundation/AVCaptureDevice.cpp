/*
 * Lists cameras by joining the devices the process has added with those V4L2 discovery finds at
 * each call. One mutex guards the added list and the system switch. The default device is the
 * front of the joined list, so an added device wins over a machine camera.
 */
#include "AVCaptureDevice.h"

#include "AVMediaFormat.h"
#include "V4L2CaptureDevice.h"

#include <algorithm>
#include <mutex>

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<AVCaptureDevice>> added;
    bool systemDevices { true };
};

Registry& registry()
{
    // Never deleted, so a device can still be removed while other statics are being destroyed.
    static auto* devices = new Registry;
    return *devices;
}

}

AVCaptureDevice::AVCaptureDevice(std::string uniqueID, std::string localizedName, AVCaptureDevicePosition position)
    : m_uniqueID(std::move(uniqueID))
    , m_localizedName(std::move(localizedName))
    , m_position(position)
{
}

std::vector<std::shared_ptr<AVCaptureDevice>> AVCaptureDevice::devicesWithMediaType(const std::string& mediaType)
{
    if (mediaType != AVMediaTypeVideo)
        return {};
    std::vector<std::shared_ptr<AVCaptureDevice>> devices;
    bool system;
    {
        // The list and the switch are copied together so that discovery runs without the lock and
        // doesn't hold up addDevice or removeDevice.
        std::lock_guard lock(registry().mutex);
        devices = registry().added;
        system = registry().systemDevices;
    }
    if (system) {
        auto found = V4L2CaptureDevice::discover();
        devices.insert(devices.end(), found.begin(), found.end());
    }
    return devices;
}

std::shared_ptr<AVCaptureDevice> AVCaptureDevice::defaultDeviceWithMediaType(const std::string& mediaType)
{
    auto devices = devicesWithMediaType(mediaType);
    return devices.empty() ? nullptr : devices.front();
}

void AVCaptureDevice::addDevice(const std::shared_ptr<AVCaptureDevice>& device)
{
    std::lock_guard lock(registry().mutex);
    // Null and already listed devices are ignored, so a single removeDevice undoes repeated adds.
    if (device && std::find(registry().added.begin(), registry().added.end(), device) == registry().added.end())
        registry().added.push_back(device);
}

void AVCaptureDevice::removeDevice(const AVCaptureDevice* device)
{
    std::lock_guard lock(registry().mutex);
    std::erase_if(registry().added, [device](const auto& added) { return added.get() == device; });
}

void AVCaptureDevice::setSystemDevicesEnabled(bool enabled)
{
    std::lock_guard lock(registry().mutex);
    registry().systemDevices = enabled;
}

bool AVCaptureDevice::hasMediaType(const std::string& mediaType) const
{
    return mediaType == AVMediaTypeVideo;
}
