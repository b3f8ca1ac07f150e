/*
 * Makes an input only for a device that is connected at the time of the call; a null device takes
 * the same error path as a disconnected one.
 */
#include "AVCaptureDeviceInput.h"

std::shared_ptr<AVCaptureDeviceInput> AVCaptureDeviceInput::deviceInputWithDevice(const std::shared_ptr<AVCaptureDevice>& device,
    std::shared_ptr<NSError>* error)
{
    if (device && device->isConnected())
        return std::make_shared<AVCaptureDeviceInput>(device);
    if (error) {
        Value info = Value::object();
        info[NSLocalizedDescriptionKey] = "Cannot Open Camera";
        *error = NSError::errorWithDomain(AVFoundationErrorDomain, AVErrorDeviceNotConnected, info);
    }
    return nullptr;
}
