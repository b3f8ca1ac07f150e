#pragma once

#include "AVCaptureConnection.h"
#include "AVCaptureMetadataOutputObjectsDelegate.h"
#include "dispatch/DispatchQueue.h"
#include "graphics/CGImage.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AVCaptureSession;

// Reads codes in the session's frames on a queue of its own and hands each frame's finds to
// its delegate on the delegate's queue, while the session runs. A frame that arrives while the
// previous one is still being read is skipped.
class AVCaptureMetadataOutput : public NSObject {
public:
    static std::shared_ptr<AVCaptureMetadataOutput> make() { return std::make_shared<AVCaptureMetadataOutput>(); }
    AVCaptureMetadataOutput();

    void setMetadataObjectsDelegate(const std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate>& delegate, std::shared_ptr<DispatchQueue> queue);
    std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate> metadataObjectsDelegate() const;
    // The types looked for; only available ones are kept.
    std::vector<std::string> metadataObjectTypes() const;
    void setMetadataObjectTypes(const std::vector<std::string>& types);
    // What can be looked for: every code type once the session has a camera, none before.
    std::vector<std::string> availableMetadataObjectTypes() const;

    // --- The session's side ---
    void setSession(const std::shared_ptr<AVCaptureSession>& session);
    // Any thread. Frames of an earlier run (generation) are ignored on delivery.
    void processFrame(const CGImageRef& frame, std::uint64_t generation);

private:
    void deliver(std::vector<std::shared_ptr<AVMetadataObject>> objects, std::uint64_t generation);

    mutable std::mutex m_mutex;
    std::weak_ptr<AVCaptureSession> m_session;
    std::weak_ptr<AVCaptureMetadataOutputObjectsDelegate> m_delegate;
    std::shared_ptr<DispatchQueue> m_delegateQueue;
    std::vector<std::string> m_types;
    std::shared_ptr<DispatchQueue> m_decodeQueue;
    std::atomic<bool> m_decoding { false };
    std::shared_ptr<AVCaptureConnection> m_connection;
};
