#pragma once

#include "AVCaptureDevice.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A camera of the machine behind a Video4Linux2 capture node (/dev/videoN). Frames are taken
// as YUYV or grey through memory-mapped buffers on a capture thread and handed on as grey
// images (luminance is all a code reader needs).
class V4L2CaptureDevice : public AVCaptureDevice {
public:
    static constexpr unsigned kWidth = 640;
    static constexpr unsigned kHeight = 480;

    // The capture nodes present now; the same object for a node on every call.
    static std::vector<std::shared_ptr<AVCaptureDevice>> discover();

    V4L2CaptureDevice(std::string path, std::string name, std::string busInfo);
    ~V4L2CaptureDevice() override;

    bool isConnected() const override;
    bool startStreaming(FrameHandler handler) override;
    void stopStreaming() override;

private:
    struct Buffer {
        void* start;
        std::size_t length;
    };

    bool openAndStream();
    void closeDevice();
    void captureLoop();
    CGImageRef frameFromBuffer(const Buffer& buffer, std::size_t used) const;

    std::string m_path;
    std::mutex m_mutex;
    FrameHandler m_handler;
    int m_fd { -1 };
    int m_wakeFd { -1 };
    unsigned m_width { 0 };
    unsigned m_height { 0 };
    unsigned m_bytesPerLine { 0 };
    std::uint32_t m_pixelFormat { 0 };
    std::vector<Buffer> m_buffers;
    std::thread m_thread;
    std::atomic<bool> m_stopping { false };
};
