#pragma once

#include "avfoundation/AVCaptureConnection.h"
#include "avfoundation/AVCaptureDevice.h"
#include "avfoundation/AVCaptureDeviceInput.h"
#include "avfoundation/AVCaptureMetadataOutput.h"
#include "avfoundation/AVCaptureMetadataOutputObjectsDelegate.h"
#include "avfoundation/AVCaptureSession.h"
#include "avfoundation/AVCaptureVideoPreviewLayer.h"
#include "runtime/NSObject.h"
#include "uikit/UIApplication.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Owns the camera session and reports each decoded code of the asked types through its block,
// on the main queue, once per camera frame while it scans. Without a camera it has no session,
// output or preview, and scanning does nothing.
class QVWQRScanner : public NSObject, public AVCaptureMetadataOutputObjectsDelegate {
public:
    using Completion = std::function<void(const std::optional<std::string>& result)>;

    static std::shared_ptr<QVWQRScanner> readerWithMetadataObjectTypes(const std::vector<std::string>& types);
    explicit QVWQRScanner(std::vector<std::string> types) : m_metadataObjectTypes(std::move(types)) { }
    ~QVWQRScanner() override;

    const std::vector<std::string>& metadataObjectTypes() const { return m_metadataObjectTypes; }
    const std::shared_ptr<AVCaptureVideoPreviewLayer>& previewLayer() const { return m_previewLayer; }
    const std::shared_ptr<AVCaptureDevice>& defaultDevice() const { return m_defaultDevice; }
    const std::shared_ptr<AVCaptureDeviceInput>& defaultDeviceInput() const { return m_defaultDeviceInput; }
    const std::shared_ptr<AVCaptureDevice>& frontDevice() const { return m_frontDevice; }
    const std::shared_ptr<AVCaptureDeviceInput>& frontDeviceInput() const { return m_frontDeviceInput; }
    const std::shared_ptr<AVCaptureMetadataOutput>& metadataOutput() const { return m_metadataOutput; }
    const std::shared_ptr<AVCaptureSession>& session() const { return m_session; }
    const Completion& completionBlock() const { return m_completionBlock; }
    void setCompletionBlock(Completion block) { m_completionBlock = std::move(block); }
    void setCompletionWithBlock(Completion block) { setCompletionBlock(std::move(block)); }

    void startScanning();
    void stopScanning();
    bool running() const;
    // Between the front camera and the default one; nothing without a front camera or an input.
    void switchDeviceInput();
    bool hasFrontDevice() const { return m_frontDevice != nullptr; }

    // Orientations 1 to 4 keep their number; anything else is upside down (2).
    static AVCaptureVideoOrientation videoOrientationFromInterfaceOrientation(UIInterfaceOrientation orientation);
    // A camera exists and can be opened.
    static bool isAvailable();
    // Every type can be read by the camera; none or an empty list asks about QR codes.
    static bool supportsMetadataObjectTypes(const std::optional<std::vector<std::string>>& types);

    void captureOutput(AVCaptureMetadataOutput& output, const std::vector<std::shared_ptr<AVMetadataObject>>& metadataObjects,
        AVCaptureConnection* connection) override;

private:
    void setupAVComponents();
    void configureDefaultComponents();

    std::vector<std::string> m_metadataObjectTypes;
    std::shared_ptr<AVCaptureVideoPreviewLayer> m_previewLayer;
    std::shared_ptr<AVCaptureDevice> m_defaultDevice;
    std::shared_ptr<AVCaptureDeviceInput> m_defaultDeviceInput;
    std::shared_ptr<AVCaptureDevice> m_frontDevice;
    std::shared_ptr<AVCaptureDeviceInput> m_frontDeviceInput;
    std::shared_ptr<AVCaptureMetadataOutput> m_metadataOutput;
    std::shared_ptr<AVCaptureSession> m_session;
    Completion m_completionBlock;
};
