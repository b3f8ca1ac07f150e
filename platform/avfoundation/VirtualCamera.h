#pragma once

#include "AVCaptureDevice.h"
#include "dispatch/RunLoop.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A camera that plays a list of images as its frames, over and over, on the main run loop's
// clock (a virtual clock in tests). Added with AVCaptureDevice::addDevice it is a video device
// like any other.
class VirtualCamera : public AVCaptureDevice {
public:
    static constexpr double kDefaultFramesPerSecond = 10;

    static std::shared_ptr<VirtualCamera> make(std::string name, AVCaptureDevicePosition position, std::vector<CGImageRef> frames,
        double framesPerSecond = kDefaultFramesPerSecond);
    // Frames from PNG (or JPEG) files; none when a file does not load.
    static std::shared_ptr<VirtualCamera> withImageFiles(std::string name, AVCaptureDevicePosition position, const std::vector<std::string>& paths,
        double framesPerSecond = kDefaultFramesPerSecond);

    VirtualCamera(std::string name, AVCaptureDevicePosition position, std::vector<CGImageRef> frames, double framesPerSecond);
    ~VirtualCamera() override;

    // What the camera shows from its next frame on.
    void setFrames(std::vector<CGImageRef> frames);
    std::size_t framesDelivered() const { return m_delivered; }

    bool isConnected() const override { return true; }
    bool startStreaming(FrameHandler handler) override;
    void stopStreaming() override;

private:
    void deliverNextFrame();

    std::vector<CGImageRef> m_frames;
    double m_interval;
    FrameHandler m_handler;
    RunLoop::TimerId m_timer { 0 };
    std::size_t m_next { 0 };
    std::size_t m_delivered { 0 };
};
