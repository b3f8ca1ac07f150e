/*
 * Takes frames from the session, reads them on a private serial queue and forwards non-empty
 * results to the delegate's queue. The mutex guards the session, delegate, delegate queue and
 * types, while an atomic flag marks a read in progress. Session and delegate are weak and are
 * looked up again just before the delegate is called.
 */
#include "AVCaptureMetadataOutput.h"

#include "AVCaptureSession.h"
#include "AVMetadataCodeDetector.h"

#include <algorithm>

AVCaptureMetadataOutput::AVCaptureMetadataOutput()
    : m_decodeQueue(DispatchQueue::makeSerial("avfoundation.metadata"))
    , m_connection(std::make_shared<AVCaptureConnection>())
{
}

void AVCaptureMetadataOutput::setMetadataObjectsDelegate(const std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate>& delegate,
    std::shared_ptr<DispatchQueue> queue)
{
    std::lock_guard lock(m_mutex);
    m_delegate = delegate;
    // A null queue means the main one. Until this method has run there is no queue at all, and
    // deliver drops its finds.
    m_delegateQueue = queue ? std::move(queue) : DispatchQueue::main();
}

std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate> AVCaptureMetadataOutput::metadataObjectsDelegate() const
{
    std::lock_guard lock(m_mutex);
    return m_delegate.lock();
}

std::vector<std::string> AVCaptureMetadataOutput::metadataObjectTypes() const
{
    std::lock_guard lock(m_mutex);
    return m_types;
}

void AVCaptureMetadataOutput::setMetadataObjectTypes(const std::vector<std::string>& types)
{
    // Fetched before m_mutex is taken, because availableMetadataObjectTypes locks the same
    // non-recursive mutex. Without a session input the list is empty and every requested type is
    // dropped, so set the types after the output and an input have been added.
    const auto available = availableMetadataObjectTypes();
    std::vector<std::string> kept;
    for (const auto& type : types)
        if (std::find(available.begin(), available.end(), type) != available.end() && std::find(kept.begin(), kept.end(), type) == kept.end())
            kept.push_back(type);
    std::lock_guard lock(m_mutex);
    m_types = std::move(kept);
}

std::vector<std::string> AVCaptureMetadataOutput::availableMetadataObjectTypes() const
{
    std::shared_ptr<AVCaptureSession> session;
    {
        // Held only to copy the pointer, so m_mutex is free when inputs() takes the session's own
        // lock.
        std::lock_guard lock(m_mutex);
        session = m_session.lock();
    }
    if (!session || session->inputs().empty())
        return {};
    return AVMetadataCodeDetector::supportedTypes();
}

void AVCaptureMetadataOutput::setSession(const std::shared_ptr<AVCaptureSession>& session)
{
    std::lock_guard lock(m_mutex);
    m_session = session;
}

void AVCaptureMetadataOutput::processFrame(const CGImageRef& frame, std::uint64_t generation)
{
    // The exchange returns the old flag: the first frame sees false and goes on, the next sees
    // true and is dropped. Null is tested first, as a null frame would set the flag with no read
    // to clear it.
    if (!frame || m_decoding.exchange(true))
        return;
    const auto types = metadataObjectTypes();
    std::weak_ptr<AVCaptureMetadataOutput> weakSelf = weakFrom(this);
    m_decodeQueue->async([weakSelf, frame, types, generation] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        auto objects = AVMetadataCodeDetector::detect(*frame, types);
        // Cleared when detection ends, not when the delegate has run, so a slow delegate doesn't
        // cause frames to be skipped.
        self->m_decoding = false;
        if (!objects.empty())
            self->deliver(std::move(objects), generation);
    });
}

void AVCaptureMetadataOutput::deliver(std::vector<std::shared_ptr<AVMetadataObject>> objects, std::uint64_t generation)
{
    std::shared_ptr<DispatchQueue> queue;
    {
        std::lock_guard lock(m_mutex);
        queue = m_delegateQueue;
    }
    if (!queue)
        return;
    std::weak_ptr<AVCaptureMetadataOutput> weakSelf = weakFrom(this);
    queue->async([weakSelf, objects = std::move(objects), generation] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        std::shared_ptr<AVCaptureSession> session;
        std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate> delegate;
        {
            // Released before the delegate is called, which lets the delegate use this output's
            // locking methods.
            std::lock_guard lock(self->m_mutex);
            session = self->m_session.lock();
            delegate = self->m_delegate.lock();
        }
        // Finds of a run that has been stopped since are dropped.
        if (!session || !delegate || !session->isRunning() || session->generation() != generation)
            return;
        delegate->captureOutput(*self, objects, self->m_connection.get());
    });
}
