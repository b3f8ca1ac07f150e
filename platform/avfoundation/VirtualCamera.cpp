/*
 * Plays a list of images through a repeating timer on the main run loop. Starting stores the
 * handler and schedules the timer; each tick hands over the next image and wraps round at the end
 * of the list. An empty list delivers nothing, but the timer keeps running, so frames set later
 * are still shown.
 */
#include "VirtualCamera.h"

#include "foundation/NSUUID.h"
#include "graphics/UIImage.h"

std::shared_ptr<VirtualCamera> VirtualCamera::make(std::string name, AVCaptureDevicePosition position, std::vector<CGImageRef> frames,
    double framesPerSecond)
{
    return std::make_shared<VirtualCamera>(std::move(name), position, std::move(frames), framesPerSecond);
}

std::shared_ptr<VirtualCamera> VirtualCamera::withImageFiles(std::string name, AVCaptureDevicePosition position, const std::vector<std::string>& paths,
    double framesPerSecond)
{
    std::vector<CGImageRef> frames;
    for (const auto& path : paths) {
        auto image = UIImage::imageWithContentsOfFile(path);
        if (!image || !image->CGImage())
            return nullptr;
        frames.push_back(image->CGImage());
    }
    return make(std::move(name), position, std::move(frames), framesPerSecond);
}

// A rate of 0 or less falls back to the default: 20 frames per second give 0.05 seconds between
// frames, 0 gives 0.1.
VirtualCamera::VirtualCamera(std::string name, AVCaptureDevicePosition position, std::vector<CGImageRef> frames, double framesPerSecond)
    : AVCaptureDevice("virtual:" + NSUUID().UUIDString(), std::move(name), position)
    , m_frames(std::move(frames))
    , m_interval(1.0 / (framesPerSecond > 0 ? framesPerSecond : kDefaultFramesPerSecond))
{
}

VirtualCamera::~VirtualCamera()
{
    if (m_timer)
        RunLoop::main().cancel(m_timer);
}

void VirtualCamera::setFrames(std::vector<CGImageRef> frames)
{
    m_frames = std::move(frames);
    m_next = 0;
}

bool VirtualCamera::startStreaming(FrameHandler handler)
{
    m_handler = std::move(handler);
    // A second start only swaps the handler; the timer and the position in the list carry on.
    if (m_timer)
        return true;
    // The timer holds the camera weakly, so a running stream doesn't keep it alive.
    std::weak_ptr<VirtualCamera> weakSelf = weakFrom(this);
    m_timer = RunLoop::main().schedule(m_interval, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->deliverNextFrame();
    }, m_interval);
    return true;
}

void VirtualCamera::stopStreaming()
{
    m_handler = nullptr;
    if (m_timer) {
        RunLoop::main().cancel(m_timer);
        m_timer = 0;
    }
}

void VirtualCamera::deliverNextFrame()
{
    if (m_frames.empty() || !m_handler)
        return;
    CGImageRef frame = m_frames[m_next % m_frames.size()];
    // Advanced before the handler runs, so that a setFrames call made inside it keeps its reset to
    // the first image.
    m_next = (m_next + 1) % m_frames.size();
    ++m_delivered;
    // The handler may stop the stream.
    auto handler = m_handler;
    handler(frame);
}
