#pragma once

#include "AVCaptureDeviceInput.h"
#include "AVCaptureMetadataOutput.h"
#include "graphics/CGImage.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class AVCaptureVideoPreviewLayer;

// Connects a camera input to the outputs and preview layers. While it runs, the first input's
// camera streams; each frame goes to the metadata outputs and, on the main thread, to the
// preview layers. Changes between begin and commit configuration take effect together.
// Configured, started and stopped on the main thread.
class AVCaptureSession : public NSObject {
public:
    static std::shared_ptr<AVCaptureSession> make() { return std::make_shared<AVCaptureSession>(); }
    ~AVCaptureSession() override;

    void beginConfiguration();
    void commitConfiguration();

    bool canAddInput(const std::shared_ptr<AVCaptureDeviceInput>& input) const;
    void addInput(const std::shared_ptr<AVCaptureDeviceInput>& input);
    void removeInput(const std::shared_ptr<AVCaptureDeviceInput>& input);
    std::vector<std::shared_ptr<AVCaptureDeviceInput>> inputs() const;
    bool canAddOutput(const std::shared_ptr<AVCaptureMetadataOutput>& output) const;
    void addOutput(const std::shared_ptr<AVCaptureMetadataOutput>& output);
    std::vector<std::shared_ptr<AVCaptureMetadataOutput>> outputs() const;

    void startRunning();
    void stopRunning();
    // Any thread.
    bool isRunning() const { return m_running; }
    // Counts the runs, so that late results of an earlier one can be told apart.
    std::uint64_t generation() const { return m_generation; }

    // --- The preview layer's side ---
    void addPreviewLayer(const std::shared_ptr<AVCaptureVideoPreviewLayer>& layer);

private:
    // Streams from the camera the configuration now names, or from none.
    void updateStreaming();
    void deliverFrame(const CGImageRef& frame, std::uint64_t generation);

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<AVCaptureDeviceInput>> m_inputs;
    std::vector<std::shared_ptr<AVCaptureMetadataOutput>> m_outputs;
    std::vector<std::weak_ptr<AVCaptureVideoPreviewLayer>> m_previewLayers;
    std::shared_ptr<AVCaptureDevice> m_streamingDevice;
    int m_configurationDepth { 0 };
    std::atomic<bool> m_running { false };
    std::atomic<std::uint64_t> m_generation { 0 };
};
