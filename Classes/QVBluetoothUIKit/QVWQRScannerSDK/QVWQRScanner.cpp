/*
 * Runs the path from camera to decoded string: a device feeds an input, the session passes its
 * frames to a metadata output, and captureOutput hands a matching code to the completion block.
 * The factory first creates these parts and then connects them. Without a default camera they stay
 * null, so the methods test m_session before they use it. The static queries work apart from any
 * reader, with devices and sessions of their own.
 */
#include "QVBluetoothUIKit/QVWQRScannerSDK/QVWQRScanner.h"

#include "avfoundation/AVMediaFormat.h"
#include "avfoundation/AVMetadataObject.h"
#include "dispatch/DispatchQueue.h"

#include <algorithm>

// Set-up is kept out of the constructor because it calls shared_from_this, which needs a
// shared_ptr owner already in place. A reader constructed directly has no session until both steps
// have run.
std::shared_ptr<QVWQRScanner> QVWQRScanner::readerWithMetadataObjectTypes(const std::vector<std::string>& types)
{
    auto reader = std::make_shared<QVWQRScanner>(types);
    reader->setupAVComponents();
    reader->configureDefaultComponents();
    return reader;
}

QVWQRScanner::~QVWQRScanner()
{
    if (m_session)
        m_session->stopRunning();
}

void QVWQRScanner::setupAVComponents()
{
    m_defaultDevice = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    if (!m_defaultDevice)
        return;
    m_defaultDeviceInput = AVCaptureDeviceInput::deviceInputWithDevice(m_defaultDevice);
    m_metadataOutput = AVCaptureMetadataOutput::make();
    m_session = AVCaptureSession::make();
    m_previewLayer = AVCaptureVideoPreviewLayer::layerWithSession(m_session);
    // The loop does not stop at the first match, so with several front cameras the last one listed
    // is kept.
    for (const auto& device : AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo))
        if (device->position() == AVCaptureDevicePosition::Front)
            m_frontDevice = device;
    if (m_frontDevice)
        m_frontDeviceInput = AVCaptureDeviceInput::deviceInputWithDevice(m_frontDevice);
}

void QVWQRScanner::configureDefaultComponents()
{
    if (!m_session)
        return;
    // Output and input join the session before the types are set below. AVFoundation accepts only
    // types the output lists as available, and that list depends on the session it is attached to.
    m_session->addOutput(m_metadataOutput);
    if (m_defaultDeviceInput)
        m_session->addInput(m_defaultDeviceInput);
    // Delivery on the main queue lets the completion block touch views directly.
    m_metadataOutput->setMetadataObjectsDelegate(std::static_pointer_cast<QVWQRScanner>(shared_from_this()), DispatchQueue::main());
    m_metadataOutput->setMetadataObjectTypes(m_metadataObjectTypes);
    m_previewLayer->setVideoGravity(AVLayerVideoGravityResizeAspectFill);
}

void QVWQRScanner::startScanning()
{
    if (m_session && !m_session->isRunning())
        m_session->startRunning();
}

void QVWQRScanner::stopScanning()
{
    if (m_session && m_session->isRunning())
        m_session->stopRunning();
}

bool QVWQRScanner::running() const
{
    return m_session && m_session->isRunning();
}

void QVWQRScanner::switchDeviceInput()
{
    if (!m_frontDeviceInput || !m_session)
        return;
    const auto inputs = m_session->inputs();
    if (inputs.empty())
        return;
    m_session->beginConfiguration();
    // The first input counts as the camera in use. If it is the back camera, the front input
    // replaces it; on the next call the front one is found here and the default input returns.
    const auto removed = inputs.front();
    m_session->removeInput(removed);
    const bool wasFront = removed->device() && removed->device()->position() == AVCaptureDevicePosition::Front;
    auto next = wasFront ? m_defaultDeviceInput : m_frontDeviceInput;
    if (next)
        m_session->addInput(next);
    m_session->commitConfiguration();
}

AVCaptureVideoOrientation QVWQRScanner::videoOrientationFromInterfaceOrientation(UIInterfaceOrientation orientation)
{
    switch (orientation) {
    case UIInterfaceOrientation::Portrait:
        return AVCaptureVideoOrientation::Portrait;
    case UIInterfaceOrientation::PortraitUpsideDown:
        return AVCaptureVideoOrientation::PortraitUpsideDown;
    // Both enums name the side the home button is on, so left and right are not swapped.
    // UIDeviceOrientation names them the other way round.
    case UIInterfaceOrientation::LandscapeRight:
        return AVCaptureVideoOrientation::LandscapeRight;
    case UIInterfaceOrientation::LandscapeLeft:
        return AVCaptureVideoOrientation::LandscapeLeft;
    default:
        return AVCaptureVideoOrientation::PortraitUpsideDown;
    }
}

bool QVWQRScanner::isAvailable()
{
    auto device = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    if (!device)
        return false;
    // The camera is opened as an input because its mere presence is not enough: the user may have
    // denied access to it.
    std::shared_ptr<NSError> error;
    auto input = AVCaptureDeviceInput::deviceInputWithDevice(device, &error);
    return input && !error;
}

bool QVWQRScanner::supportsMetadataObjectTypes(const std::optional<std::vector<std::string>>& types)
{
    if (!isAvailable())
        return false;
    // A throwaway session is needed, since an output lists its available types only once it is
    // attached to a camera.
    auto session = AVCaptureSession::make();
    auto output = AVCaptureMetadataOutput::make();
    session->addInput(AVCaptureDeviceInput::deviceInputWithDevice(AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo)));
    session->addOutput(output);
    // Without this substitution an empty list would pass all_of and count as supported.
    const std::vector<std::string> asked = types && !types->empty() ? *types : std::vector<std::string> { AVMetadataObjectTypeQRCode };
    const auto available = output->availableMetadataObjectTypes();
    return std::all_of(asked.begin(), asked.end(), [&](const std::string& type) { return std::find(available.begin(), available.end(), type) != available.end(); });
}

void QVWQRScanner::captureOutput(AVCaptureMetadataOutput&, const std::vector<std::shared_ptr<AVMetadataObject>>& metadataObjects, AVCaptureConnection*)
{
    for (const auto& object : metadataObjects) {
        // The cast yields null for null entries and for objects that are not codes, such as faces,
        // and these are skipped. In a frame with a face and two wanted codes, the first code is
        // reported and the loop ends.
        auto* code = dynamic_cast<const AVMetadataMachineReadableCodeObject*>(object.get());
        if (!code || std::find(m_metadataObjectTypes.begin(), m_metadataObjectTypes.end(), code->type()) == m_metadataObjectTypes.end())
            continue;
        if (m_completionBlock)
            m_completionBlock(code->stringValue());
        return;
    }
}
