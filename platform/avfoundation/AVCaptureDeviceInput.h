#pragma once

#include "AVCaptureDevice.h"
#include "foundation/NSError.h"

#include <memory>

inline constexpr const char* AVFoundationErrorDomain = "AVFoundationErrorDomain";
inline constexpr long AVErrorDeviceNotConnected = -11814;

// A camera as a session's source.
class AVCaptureDeviceInput : public NSObject {
public:
    // None, with the error when asked, for a device that cannot be opened.
    static std::shared_ptr<AVCaptureDeviceInput> deviceInputWithDevice(const std::shared_ptr<AVCaptureDevice>& device,
        std::shared_ptr<NSError>* error = nullptr);

    explicit AVCaptureDeviceInput(std::shared_ptr<AVCaptureDevice> device) : m_device(std::move(device)) { }
    const std::shared_ptr<AVCaptureDevice>& device() const { return m_device; }

private:
    std::shared_ptr<AVCaptureDevice> m_device;
};
