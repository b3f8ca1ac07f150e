/*
 * Finds Video4Linux2 cameras and streams grey frames from them. Starting opens the node, agrees on
 * a format, maps and queues the driver's buffers, and then runs a capture thread that takes a
 * filled buffer, copies its luminance, gives the buffer back and calls the handler. The mutex
 * guards the handler and the start and stop steps; the loop uses the descriptors and buffers
 * without it, so they are released only after the thread has been joined. An eventfd wakes the
 * thread out of its wait when the stream stops.
 */
#include "V4L2CaptureDevice.h"

#include "graphics/CGColorSpace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int kMaxNodes = 64;
// Only a request: the driver may grant another number, and the code goes by the count it returns.
constexpr unsigned kBufferCount = 4;
// Bounds how long the loop can go without looking at m_stopping, even if no wake-up arrives.
constexpr int kPollTimeoutMs = 500;

// Retries calls interrupted by a signal; other failures return -1 with errno intact, which
// captureLoop reads.
int xioctl(int fd, unsigned long request, void* argument)
{
    int result;
    do
        result = ioctl(fd, request, argument);
    while (result == -1 && errno == EINTR);
    return result;
}

// The node's capabilities when it is a video capture device that streams.
std::optional<v4l2_capability> captureCapability(int fd)
{
    v4l2_capability capability {};
    if (xioctl(fd, VIDIOC_QUERYCAP, &capability) == -1)
        return std::nullopt;
    // When present, device_caps describes this node alone, while capabilities covers the whole
    // device. One camera can have several nodes, some of which capture no video.
    const std::uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING))
        return std::nullopt;
    return capability;
}

// The driver's text fields have a fixed size, so the length is bounded in case no terminator is
// found.
std::string fieldText(const __u8* field, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), size));
}

}

std::vector<std::shared_ptr<AVCaptureDevice>> V4L2CaptureDevice::discover()
{
    static std::mutex mutex;
    // Keeps each device found, so a node that disappears and returns under the same path yields
    // the same object. Nodes that fail to open or don't qualify are not remembered and are tried
    // again on the next call.
    static auto* known = new std::map<std::string, std::shared_ptr<V4L2CaptureDevice>>;
    std::vector<std::shared_ptr<AVCaptureDevice>> devices;
    std::lock_guard lock(mutex);
    for (int n = 0; n < kMaxNodes; ++n) {
        const std::string path = "/dev/video" + std::to_string(n);
        if (access(path.c_str(), F_OK) != 0)
            continue;
        auto existing = known->find(path);
        if (existing != known->end()) {
            devices.push_back(existing->second);
            continue;
        }
        const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd == -1)
            continue;
        auto capability = captureCapability(fd);
        close(fd);
        if (!capability)
            continue;
        auto device = std::make_shared<V4L2CaptureDevice>(path, fieldText(capability->card, sizeof capability->card),
            fieldText(capability->bus_info, sizeof capability->bus_info));
        known->emplace(path, device);
        devices.push_back(device);
    }
    return devices;
}

// The identifier joins bus and path, as nodes of one camera can share a bus: "usb-1" and
// "/dev/video0" give "usb-1:/dev/video0". The base is initialised first, so path is still intact
// there before m_path takes it.
V4L2CaptureDevice::V4L2CaptureDevice(std::string path, std::string name, std::string busInfo)
    : AVCaptureDevice(busInfo.empty() ? path : busInfo + ":" + path, std::move(name), AVCaptureDevicePosition::Unspecified)
    , m_path(std::move(path))
{
}

V4L2CaptureDevice::~V4L2CaptureDevice()
{
    // The thread uses this object's members and must be joined before they go; destroying a
    // joinable std::thread would end the program.
    stopStreaming();
}

bool V4L2CaptureDevice::isConnected() const
{
    // Uses a descriptor of its own, so the check works whether or not the camera is streaming and
    // leaves m_fd alone.
    const int fd = open(m_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd == -1)
        return false;
    const bool capture = captureCapability(fd).has_value();
    close(fd);
    return capture;
}

bool V4L2CaptureDevice::startStreaming(FrameHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
    // Already streaming: the running thread picks up the new handler with its next frame.
    if (m_thread.joinable())
        return true;
    if (!openAndStream()) {
        // openAndStream can fail halfway; this releases whatever it had opened or mapped by then.
        closeDevice();
        m_handler = nullptr;
        return false;
    }
    // Must be cleared before the thread starts, or a restart after a stop would leave the loop at
    // once.
    m_stopping = false;
    m_thread = std::thread([this] { captureLoop(); });
    return true;
}

void V4L2CaptureDevice::stopStreaming()
{
    // Must not be called from the frame handler: that runs on the capture thread, which would then
    // be joining itself. Once the join returns, that thread makes no more handler calls.
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        m_handler = nullptr;
        if (!m_thread.joinable())
            return;
        // Set before the wake-up is written, so the woken loop sees it and ends.
        m_stopping = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = write(m_wakeFd, &one, sizeof one);
        thread = std::move(m_thread);
    }
    // The capture thread takes the mutex to reach the handler: join outside it.
    thread.join();
    std::lock_guard lock(m_mutex);
    closeDevice();
}

bool V4L2CaptureDevice::openAndStream()
{
    m_fd = open(m_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fd == -1 || !captureCapability(m_fd))
        return false;
    v4l2_format format {};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = kWidth;
    format.fmt.pix.height = kHeight;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    if (xioctl(m_fd, VIDIOC_S_FMT, &format) == -1)
        return false;
    // The driver may replace the requested format and size with ones it supports, so the values it
    // returned are used from here on.
    m_pixelFormat = format.fmt.pix.pixelformat;
    if (m_pixelFormat != V4L2_PIX_FMT_YUYV && m_pixelFormat != V4L2_PIX_FMT_GREY)
        return false;
    m_width = format.fmt.pix.width;
    m_height = format.fmt.pix.height;
    const unsigned bytesPerPixel = m_pixelFormat == V4L2_PIX_FMT_YUYV ? 2 : 1;
    // Rows may be padded, so the driver's stride is kept unless it is smaller than the pixels
    // need: 640 YUYV pixels take at least 1280 bytes.
    m_bytesPerLine = std::max(format.fmt.pix.bytesperline, m_width * bytesPerPixel);

    v4l2_requestbuffers request {};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (xioctl(m_fd, VIDIOC_REQBUFS, &request) == -1 || request.count == 0)
        return false;
    for (unsigned i = 0; i < request.count; ++i) {
        v4l2_buffer buffer {};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = i;
        if (xioctl(m_fd, VIDIOC_QUERYBUF, &buffer) == -1)
            return false;
        void* start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, buffer.m.offset);
        if (start == MAP_FAILED)
            return false;
        // Recorded before queueing, so that closeDevice unmaps it even if the next call fails.
        m_buffers.push_back({ start, buffer.length });
        // The driver can only fill buffers that have been queued.
        if (xioctl(m_fd, VIDIOC_QBUF, &buffer) == -1)
            return false;
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(m_fd, VIDIOC_STREAMON, &type) == -1)
        return false;
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return m_wakeFd != -1;
}

void V4L2CaptureDevice::closeDevice()
{
    if (m_fd != -1) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // Streaming is stopped before the buffers are unmapped. After a failed start it may never
        // have been on, so the result is ignored.
        xioctl(m_fd, VIDIOC_STREAMOFF, &type);
    }
    for (const auto& buffer : m_buffers)
        munmap(buffer.start, buffer.length);
    m_buffers.clear();
    if (m_fd != -1)
        close(m_fd);
    if (m_wakeFd != -1)
        close(m_wakeFd);
    m_fd = m_wakeFd = -1;
}

void V4L2CaptureDevice::captureLoop()
{
    while (!m_stopping) {
        pollfd fds[2] = { { m_fd, POLLIN, 0 }, { m_wakeFd, POLLIN, 0 } };
        const int ready = poll(fds, 2, kPollTimeoutMs);
        if (ready == -1 && errno != EINTR)
            break;
        // Timeouts, interrupted waits and wake-ups without a frame go round again, where
        // m_stopping is checked.
        if (m_stopping || ready <= 0 || !(fds[0].revents & POLLIN))
            continue;
        v4l2_buffer buffer {};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (xioctl(m_fd, VIDIOC_DQBUF, &buffer) == -1) {
            // The descriptor is non-blocking, so this means that no filled buffer was ready after
            // all. Other errors end the loop.
            if (errno == EAGAIN)
                continue;
            break;
        }
        // Copied out before the buffer is queued again, since the driver may then overwrite it.
        CGImageRef frame = buffer.index < m_buffers.size() ? frameFromBuffer(m_buffers[buffer.index], buffer.bytesused) : nullptr;
        xioctl(m_fd, VIDIOC_QBUF, &buffer);
        FrameHandler handler;
        {
            std::lock_guard lock(m_mutex);
            // Called through a copy outside the lock, so a slow handler doesn't hold up
            // startStreaming or the first part of stopStreaming.
            handler = m_handler;
        }
        if (frame && handler)
            handler(frame);
    }
}

CGImageRef V4L2CaptureDevice::frameFromBuffer(const Buffer& buffer, std::size_t used) const
{
    // Drops incomplete frames. At 640 by 480 in YUYV with a stride of 1280, a frame needs 614400
    // bytes.
    if (used < static_cast<std::size_t>(m_bytesPerLine) * m_height || used > buffer.length)
        return nullptr;
    const auto* data = static_cast<const std::uint8_t*>(buffer.start);
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(m_width) * m_height);
    const std::size_t step = m_pixelFormat == V4L2_PIX_FMT_YUYV ? 2 : 1;
    for (unsigned y = 0; y < m_height; ++y) {
        const std::uint8_t* row = data + static_cast<std::size_t>(y) * m_bytesPerLine;
        // YUYV stores luminance in every other byte, so pixel 3 is byte 6 of its row; in grey it
        // is byte 3.
        for (unsigned x = 0; x < m_width; ++x)
            grey[static_cast<std::size_t>(y) * m_width + x] = row[x * step];
    }
    static const auto layout = CGBitmapLayout::make(CGColorSpaceCreateDeviceGray(), 8, kCGImageAlphaNone);
    return layout ? CGImage::createWithData(grey.data(), m_width, m_height, m_width, *layout) : nullptr;
}
