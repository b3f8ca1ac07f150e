#pragma once

#include "graphics/CGImage.h"
#include "runtime/NSObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class AVCaptureDevicePosition { Unspecified = 0, Back = 1, Front = 2 };

// A camera. The devices of the process (virtual cameras) are listed first, then the V4L2
// cameras found on the machine. A device streams frames to one handler at a time.
class AVCaptureDevice : public NSObject {
public:
    // Called for each frame, on the device's capture thread or the main thread.
    using FrameHandler = std::function<void(const CGImageRef& frame)>;

    AVCaptureDevice(std::string uniqueID, std::string localizedName, AVCaptureDevicePosition position);

    static std::vector<std::shared_ptr<AVCaptureDevice>> devicesWithMediaType(const std::string& mediaType);
    // The first video device; none without a camera.
    static std::shared_ptr<AVCaptureDevice> defaultDeviceWithMediaType(const std::string& mediaType);
    static void addDevice(const std::shared_ptr<AVCaptureDevice>& device);
    static void removeDevice(const AVCaptureDevice* device);
    // Whether the machine's own cameras are listed (tests that need a camera-less machine turn
    // them off).
    static void setSystemDevicesEnabled(bool enabled);

    const std::string& uniqueID() const { return m_uniqueID; }
    const std::string& localizedName() const { return m_localizedName; }
    AVCaptureDevicePosition position() const { return m_position; }
    bool hasMediaType(const std::string& mediaType) const;
    // Can be opened for capture now.
    virtual bool isConnected() const = 0;

    // False when the device cannot stream. A second start replaces the handler.
    virtual bool startStreaming(FrameHandler handler) = 0;
    // No frame reaches the handler once this returns.
    virtual void stopStreaming() = 0;

private:
    std::string m_uniqueID;
    std::string m_localizedName;
    AVCaptureDevicePosition m_position;
};
