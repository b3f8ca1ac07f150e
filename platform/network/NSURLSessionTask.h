#pragma once

#include "foundation/Data.h"
#include "foundation/NSError.h"
#include "foundation/NSURL.h"
#include "network/NSHTTPURLResponse.h"
#include "network/NSMutableURLRequest.h"
#include "network/URLTransfer.h"
#include "runtime/NSObject.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

class NSURLSession;

enum class NSURLSessionTaskState { Running = 0, Suspended = 1, Canceling = 2, Completed = 3 };

using NSURLSessionDataTaskCompletion = std::function<void(std::optional<Data> data, std::shared_ptr<NSHTTPURLResponse> response, std::shared_ptr<NSError> error)>;
using NSURLSessionDownloadTaskCompletion = std::function<void(std::optional<NSURL> location, std::shared_ptr<NSHTTPURLResponse> response, std::shared_ptr<NSError> error)>;

// One request of a session: a data task (the reply in memory), an upload task (a body from
// bytes or a file) or a download task (the reply in a temporary file, removed once the
// completion handler or the delegate has had it). Tasks start suspended; resume() sends.
// Completion handlers and delegate calls run on the session's delegate queue, one at a time
// and in order for each task.
class NSURLSessionTask : public NSObject {
public:
    enum class Kind { Data, Upload, Download };
    using UploadBody = URLTransfer::Body;

    NSURLSessionTask(std::shared_ptr<NSURLSession> session, unsigned long identifier, Kind kind, NSMutableURLRequest request,
        UploadBody uploadBody, NSURLSessionDataTaskCompletion dataCompletion, NSURLSessionDownloadTaskCompletion downloadCompletion);

    unsigned long taskIdentifier() const { return m_identifier; }
    Kind kind() const { return m_kind; }
    const NSMutableURLRequest& originalRequest() const { return m_request; }
    NSURLSessionTaskState state() const;
    std::shared_ptr<NSHTTPURLResponse> response() const;
    std::shared_ptr<NSError> error() const;
    std::int64_t countOfBytesSent() const;
    std::int64_t countOfBytesExpectedToSend() const;
    std::int64_t countOfBytesReceived() const;
    std::int64_t countOfBytesExpectedToReceive() const;
    // The most the client takes of the reply, below the session's cap; -1 (the default): the
    // session's cap. Set before resume().
    std::int64_t countOfBytesClientExpectsToReceive() const;
    void setCountOfBytesClientExpectsToReceive(std::int64_t bytes);

    void resume();
    // Ends the task with NSURLErrorCancelled unless it has already ended.
    void cancel();

private:
    URLTransfer::Callbacks transferCallbacks();
    void transferCompleted(URLTransfer::Result result);
    // Ends the task without a transfer, with an NSURLErrorDomain code.
    void failWithoutTransfer(long code);
    void finish(std::shared_ptr<NSHTTPURLResponse> response, std::shared_ptr<NSError> error);
    void deliver(std::function<void()> work);
    void drainDeliveries();
    bool sessionHasDelegate() const;

    std::shared_ptr<NSURLSession> m_session; // held until the task has told its end
    const unsigned long m_identifier;
    const Kind m_kind;
    const NSMutableURLRequest m_request;
    UploadBody m_uploadBody;
    NSURLSessionDataTaskCompletion m_dataCompletion;
    NSURLSessionDownloadTaskCompletion m_downloadCompletion;

    mutable std::mutex m_mutex;
    NSURLSessionTaskState m_state { NSURLSessionTaskState::Suspended };
    bool m_ended { false }; // the first end wins: a cancel can race the transfer's own end
    std::shared_ptr<NSHTTPURLResponse> m_response;
    std::shared_ptr<NSError> m_error;
    std::shared_ptr<URLTransfer> m_transfer;
    std::int64_t m_bytesSent { 0 };
    std::int64_t m_bytesExpectedToSend { 0 };
    std::int64_t m_bytesReceived { 0 };
    std::int64_t m_bytesExpectedToReceive { -1 };
    std::int64_t m_bytesClientExpectsToReceive { -1 };

    // Touched on the engine thread only, until the end is delivered.
    Data m_receivedData;
    std::FILE* m_downloadFile { nullptr };
    std::string m_downloadPath;

    std::mutex m_deliveryMutex;
    std::deque<std::function<void()>> m_deliveries;
    bool m_delivering { false };
};
