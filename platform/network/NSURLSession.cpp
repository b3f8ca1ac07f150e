/*
 * Creates tasks that share a configuration, a delegate and a delegate queue, and tracks them by
 * identifier. The public task methods differ in the body and handler they choose and meet in
 * makeTask. A task holds its session strongly while the session holds the task weakly, until the
 * task calls taskDidEnd. m_mutex guards the identifier counter, the task map and the invalidated
 * flag. That flag takes effect when a task is resumed: the task then ends with
 * NSURLErrorCancelled.
 */
#include "network/NSURLSession.h"

#include <mutex>

namespace {

// The request's own bytes, shared rather than copied.
NSURLSessionTask::UploadBody bodyOf(const NSURLRequest& request)
{
    // A null body must not be stored as one: NSURLSessionTask::resume reads the length through the
    // pointer without testing it.
    if (const auto& body = request.sharedHTTPBody())
        return body;
    return {};
}

}

NSURLSession::NSURLSession(NSURLSessionConfiguration configuration, std::weak_ptr<NSURLSessionDelegate> delegate, std::shared_ptr<NSOperationQueue> delegateQueue)
    : m_configuration(std::move(configuration))
    , m_delegate(std::move(delegate))
    , m_delegateQueue(std::move(delegateQueue))
{
    // Tasks use the storage without a null check, so a configuration built by hand without one
    // gets the shared storage here.
    if (!m_configuration.HTTPCookieStorage)
        m_configuration.HTTPCookieStorage = NSHTTPCookieStorage::sharedHTTPCookieStorage();
    if (!m_delegateQueue) {
        m_delegateQueue = NSOperationQueue::make("NSURLSession delegate queue");
        // One block at a time, so handlers of different tasks do not overlap on the session's own
        // queue. A queue given by the caller keeps its own limit.
        m_delegateQueue->setMaxConcurrentOperationCount(1);
    }
}

std::shared_ptr<NSURLSession> NSURLSession::sharedSession()
{
    // The CA file to trust is a test server's, and the tests of one process each start their
    // own: the shared session follows it rather than keep trusting the first one.
    static std::mutex mutex;
    // Held through a pointer that is never deleted, so the shared session is not destroyed among
    // the other statics at process exit.
    static auto* shared = new std::shared_ptr<NSURLSession>();
    auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    std::lock_guard lock(mutex);
    // Only the CA file is compared: a change of QV_RESOURCE_TIMEOUT alone keeps the present
    // session. If the file goes from a.pem to b.pem, the next call makes a new session, while
    // callers and tasks that hold the old one go on with a.pem.
    if (!*shared || (*shared)->m_configuration.trustedCAFile != configuration.trustedCAFile)
        *shared = sessionWithConfiguration(configuration);
    return *shared;
}

std::shared_ptr<NSURLSession> NSURLSession::sessionWithConfiguration(const NSURLSessionConfiguration& configuration)
{
    return sessionWithConfiguration(configuration, {}, nullptr);
}

std::shared_ptr<NSURLSession> NSURLSession::sessionWithConfiguration(const NSURLSessionConfiguration& configuration,
    std::weak_ptr<NSURLSessionDelegate> delegate, std::shared_ptr<NSOperationQueue> delegateQueue)
{
    return std::make_shared<NSURLSession>(configuration, std::move(delegate), std::move(delegateQueue));
}

// Locks twice, once to take an identifier and once to record the task, so the task is constructed
// with the mutex free. Identifiers start at 1 and are not reused when a task ends.
std::shared_ptr<NSURLSessionTask> NSURLSession::makeTask(NSURLSessionTask::Kind kind, NSURLRequest request, NSURLSessionTask::UploadBody body,
    NSURLSessionDataTaskCompletion dataCompletion, NSURLSessionDownloadTaskCompletion downloadCompletion)
{
    unsigned long identifier;
    {
        std::lock_guard lock(m_mutex);
        identifier = m_nextIdentifier++;
    }
    auto task = std::make_shared<NSURLSessionTask>(sharedFrom(this), identifier, kind, std::move(request), std::move(body), std::move(dataCompletion), std::move(downloadCompletion));
    std::lock_guard lock(m_mutex);
    // Tasks dropped without being resumed never report their end.
    if (m_tasks.size() >= 256)
        std::erase_if(m_tasks, [](const auto& entry) { return entry.second.expired(); });
    // The entry is weak because the task holds the session: a strong one would keep both alive for
    // as long as the task is not resumed.
    m_tasks[identifier] = task;
    return task;
}

std::shared_ptr<NSURLSessionTask> NSURLSession::dataTaskWithRequest(NSURLRequest request, NSURLSessionDataTaskCompletion completion)
{
    // Taken in a statement of its own before the request is moved: arguments of one call are
    // evaluated in no set order, so the body could otherwise be read from an emptied request.
    auto body = bodyOf(request);
    return makeTask(NSURLSessionTask::Kind::Data, std::move(request), std::move(body), std::move(completion), nullptr);
}

std::shared_ptr<NSURLSessionTask> NSURLSession::dataTaskWithURL(const NSURL& url, NSURLSessionDataTaskCompletion completion)
{
    return dataTaskWithRequest(NSURLRequest(url), std::move(completion));
}

std::shared_ptr<NSURLSessionTask> NSURLSession::uploadTaskWithRequest(const NSURLRequest& request, Data bodyData, NSURLSessionDataTaskCompletion completion)
{
    return makeTask(NSURLSessionTask::Kind::Upload, request, std::make_shared<const Data>(std::move(bodyData)), std::move(completion), nullptr);
}

std::shared_ptr<NSURLSessionTask> NSURLSession::uploadTaskWithRequest(const NSURLRequest& request, const NSURL& fileURL, NSURLSessionDataTaskCompletion completion)
{
    // The body is stored as a path, not as bytes. A body set on the request itself is not used by
    // either upload method.
    return makeTask(NSURLSessionTask::Kind::Upload, request, fileURL.path(), std::move(completion), nullptr);
}

std::shared_ptr<NSURLSessionTask> NSURLSession::downloadTaskWithRequest(const NSURLRequest& request, NSURLSessionDownloadTaskCompletion completion)
{
    return makeTask(NSURLSessionTask::Kind::Download, request, bodyOf(request), nullptr, std::move(completion));
}

std::shared_ptr<NSURLSessionTask> NSURLSession::downloadTaskWithURL(const NSURL& url, NSURLSessionDownloadTaskCompletion completion)
{
    return downloadTaskWithRequest(NSURLRequest(url), std::move(completion));
}

std::vector<std::shared_ptr<NSURLSessionTask>> NSURLSession::tasks() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<NSURLSessionTask>> alive;
    for (auto& [identifier, weak] : m_tasks) {
        // Locking the weak pointer skips tasks already destroyed and keeps the others alive while
        // the caller uses the list.
        if (auto task = weak.lock())
            alive.push_back(task);
    }
    return alive;
}

void NSURLSession::invalidateAndCancel()
{
    {
        std::lock_guard lock(m_mutex);
        // Set before the tasks are listed, so that a task resumed from now on sees the flag and
        // ends by itself. The mutex is released before tasks() locks it again, since it is not
        // recursive.
        m_invalidated = true;
    }
    for (auto& task : tasks())
        task->cancel();
}

void NSURLSession::finishTasksAndInvalidate()
{
    std::lock_guard lock(m_mutex);
    // Tasks already under way are left to run to their end; a suspended one ends with
    // NSURLErrorCancelled when it is resumed.
    m_invalidated = true;
}

bool NSURLSession::isInvalidated() const
{
    std::lock_guard lock(m_mutex);
    return m_invalidated;
}

void NSURLSession::taskDidEnd(unsigned long identifier)
{
    std::lock_guard lock(m_mutex);
    // Erasing an identifier that is no longer in the map does nothing.
    m_tasks.erase(identifier);
}
