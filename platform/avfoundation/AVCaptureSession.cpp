/*
 * Streams from the first input's device while running and fans its frames out to the metadata
 * outputs and preview layers. Starts, stops and input changes meet in updateStreaming, which
 * compares the wanted device with the streaming one. m_mutex guards the inputs, outputs and
 * layers. Each frame carries the generation in force when its stream was started, and deliverFrame
 * discards it if that has changed.
 */
#include "AVCaptureSession.h"

#include "AVCaptureVideoPreviewLayer.h"
#include "dispatch/RunLoop.h"

#include <algorithm>

AVCaptureSession::~AVCaptureSession()
{
    // The frame handler holds the session only weakly, so without this the device would go on
    // streaming for nobody.
    if (m_streamingDevice)
        m_streamingDevice->stopStreaming();
}

void AVCaptureSession::beginConfiguration()
{
    ++m_configurationDepth;
}

void AVCaptureSession::commitConfiguration()
{
    // Only the outermost commit applies input changes: after two begins the depth goes 2, 1, 0 and
    // the update comes at 0. A commit without a begin is ignored.
    if (m_configurationDepth > 0 && --m_configurationDepth == 0)
        updateStreaming();
}

bool AVCaptureSession::canAddInput(const std::shared_ptr<AVCaptureDeviceInput>& input) const
{
    std::lock_guard lock(m_mutex);
    return input && std::find(m_inputs.begin(), m_inputs.end(), input) == m_inputs.end();
}

void AVCaptureSession::addInput(const std::shared_ptr<AVCaptureDeviceInput>& input)
{
    if (!canAddInput(input))
        return;
    {
        std::lock_guard lock(m_mutex);
        m_inputs.push_back(input);
    }
    if (m_configurationDepth == 0)
        updateStreaming();
}

void AVCaptureSession::removeInput(const std::shared_ptr<AVCaptureDeviceInput>& input)
{
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_inputs, input);
    }
    if (m_configurationDepth == 0)
        updateStreaming();
}

std::vector<std::shared_ptr<AVCaptureDeviceInput>> AVCaptureSession::inputs() const
{
    std::lock_guard lock(m_mutex);
    return m_inputs;
}

bool AVCaptureSession::canAddOutput(const std::shared_ptr<AVCaptureMetadataOutput>& output) const
{
    std::lock_guard lock(m_mutex);
    return output && std::find(m_outputs.begin(), m_outputs.end(), output) == m_outputs.end();
}

void AVCaptureSession::addOutput(const std::shared_ptr<AVCaptureMetadataOutput>& output)
{
    if (!canAddOutput(output))
        return;
    {
        std::lock_guard lock(m_mutex);
        m_outputs.push_back(output);
    }
    output->setSession(sharedFrom(this));
}

std::vector<std::shared_ptr<AVCaptureMetadataOutput>> AVCaptureSession::outputs() const
{
    std::lock_guard lock(m_mutex);
    return m_outputs;
}

void AVCaptureSession::addPreviewLayer(const std::shared_ptr<AVCaptureVideoPreviewLayer>& layer)
{
    std::lock_guard lock(m_mutex);
    m_previewLayers.push_back(layer);
}

void AVCaptureSession::startRunning()
{
    if (m_running)
        return;
    // Raised before updateStreaming, whose frame handler captures the value.
    ++m_generation;
    m_running = true;
    updateStreaming();
}

void AVCaptureSession::stopRunning()
{
    if (!m_running)
        return;
    // Cleared first, so deliverFrame turns frames away even before the device stops. Start and
    // stop each add one: results of a run with generation 5 meet 6 after the stop and 7 after a
    // restart, and match neither.
    m_running = false;
    ++m_generation;
    updateStreaming();
}

void AVCaptureSession::updateStreaming()
{
    std::shared_ptr<AVCaptureDevice> wanted;
    if (m_running) {
        std::lock_guard lock(m_mutex);
        if (!m_inputs.empty())
            wanted = m_inputs.front()->device();
    }
    // Adding a second input leaves the front one wanted, so the stream isn't interrupted. In a
    // stopped session both are null.
    if (wanted == m_streamingDevice)
        return;
    // m_mutex is not held here, since stopping may have to wait for a frame whose deliverFrame
    // needs that lock.
    if (m_streamingDevice)
        m_streamingDevice->stopStreaming();
    m_streamingDevice = nullptr;
    if (!wanted)
        return;
    std::weak_ptr<AVCaptureSession> weakSelf = weakFrom(this);
    const std::uint64_t generation = m_generation;
    // If the start fails m_streamingDevice stays null, so the next updateStreaming tries again.
    if (wanted->startStreaming([weakSelf, generation](const CGImageRef& frame) {
            if (auto self = weakSelf.lock())
                self->deliverFrame(frame, generation);
        }))
        m_streamingDevice = std::move(wanted);
}

void AVCaptureSession::deliverFrame(const CGImageRef& frame, std::uint64_t generation)
{
    if (!m_running || generation != m_generation)
        return;
    for (const auto& output : outputs())
        output->processFrame(frame, generation);
    std::vector<std::weak_ptr<AVCaptureVideoPreviewLayer>> layers;
    {
        std::lock_guard lock(m_mutex);
        // Layers are held weakly, and those already destroyed are swept out as frames arrive.
        std::erase_if(m_previewLayers, [](const auto& layer) { return layer.expired(); });
        layers = m_previewLayers;
    }
    if (layers.empty())
        return;
    // The task keeps the frame alive but not the layers; one destroyed before the main loop gets
    // here is skipped.
    RunLoop::main().post([layers, frame] {
        for (const auto& weakLayer : layers)
            if (auto layer = weakLayer.lock())
                layer->showFrame(frame);
    });
}
