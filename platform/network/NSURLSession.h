#pragma once

#include "network/NSOperationQueue.h"
#include "network/NSURLSessionConfiguration.h"
#include "network/NSURLSessionDelegate.h"
#include "network/NSURLSessionTask.h"
#include "runtime/NSObject.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

// Makes tasks that share one configuration, delegate and delegate queue. Without a delegate
// queue the session makes a serial one of its own. Running tasks keep their session alive.
// All sessions run on one libcurl engine (see URLSessionEngine).
class NSURLSession : public NSObject {
public:
    static std::shared_ptr<NSURLSession> sharedSession();
    static std::shared_ptr<NSURLSession> sessionWithConfiguration(const NSURLSessionConfiguration& configuration);
    static std::shared_ptr<NSURLSession> sessionWithConfiguration(const NSURLSessionConfiguration& configuration,
        std::weak_ptr<NSURLSessionDelegate> delegate, std::shared_ptr<NSOperationQueue> delegateQueue);

    // A request given as a temporary moves into the task; the body's bytes are shared either way.
    std::shared_ptr<NSURLSessionTask> dataTaskWithRequest(NSURLRequest request, NSURLSessionDataTaskCompletion completion = nullptr);
    std::shared_ptr<NSURLSessionTask> dataTaskWithURL(const NSURL& url, NSURLSessionDataTaskCompletion completion = nullptr);
    std::shared_ptr<NSURLSessionTask> uploadTaskWithRequest(const NSURLRequest& request, Data bodyData, NSURLSessionDataTaskCompletion completion = nullptr);
    // The body is read from a file URL.
    std::shared_ptr<NSURLSessionTask> uploadTaskWithRequest(const NSURLRequest& request, const NSURL& fileURL, NSURLSessionDataTaskCompletion completion = nullptr);
    std::shared_ptr<NSURLSessionTask> downloadTaskWithRequest(const NSURLRequest& request, NSURLSessionDownloadTaskCompletion completion = nullptr);
    std::shared_ptr<NSURLSessionTask> downloadTaskWithURL(const NSURL& url, NSURLSessionDownloadTaskCompletion completion = nullptr);

    const NSURLSessionConfiguration& configuration() const { return m_configuration; }
    std::shared_ptr<NSURLSessionDelegate> delegate() const { return m_delegate.lock(); }
    const std::shared_ptr<NSOperationQueue>& delegateQueue() const { return m_delegateQueue; }
    // The tasks made and not yet ended.
    std::vector<std::shared_ptr<NSURLSessionTask>> tasks() const;

    // No new tasks after these: invalidateAndCancel also cancels those under way.
    void invalidateAndCancel();
    void finishTasksAndInvalidate();
    bool isInvalidated() const;

    // Called by a task once its end has been delivered.
    void taskDidEnd(unsigned long identifier);

    NSURLSession(NSURLSessionConfiguration configuration, std::weak_ptr<NSURLSessionDelegate> delegate, std::shared_ptr<NSOperationQueue> delegateQueue);

private:
    std::shared_ptr<NSURLSessionTask> makeTask(NSURLSessionTask::Kind kind, NSURLRequest request, NSURLSessionTask::UploadBody body,
        NSURLSessionDataTaskCompletion dataCompletion, NSURLSessionDownloadTaskCompletion downloadCompletion);

    NSURLSessionConfiguration m_configuration;
    std::weak_ptr<NSURLSessionDelegate> m_delegate;
    std::shared_ptr<NSOperationQueue> m_delegateQueue;
    mutable std::mutex m_mutex;
    std::map<unsigned long, std::weak_ptr<NSURLSessionTask>> m_tasks;
    unsigned long m_nextIdentifier { 1 };
    bool m_invalidated { false };
};
