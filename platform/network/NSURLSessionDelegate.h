#pragma once

#include "foundation/NSError.h"
#include "foundation/NSURL.h"

#include <cstdint>
#include <memory>

class NSURLSession;
class NSURLSessionTask;

// What a session tells its delegate, on the session's delegate queue. Every method is
// optional: the defaults do nothing. A task made with a completion handler still reports its
// progress here, but hands its downloaded file to the handler only.
class NSURLSessionDelegate {
public:
    virtual ~NSURLSessionDelegate() = default;

    // URLSession:task:didSendBodyData:totalBytesSent:totalBytesExpectedToSend:
    virtual void URLSessionTaskDidSendBodyData(NSURLSession&, NSURLSessionTask&, std::int64_t /*bytesSent*/,
        std::int64_t /*totalBytesSent*/, std::int64_t /*totalBytesExpectedToSend*/) { }
    // URLSession:downloadTask:didWriteData:totalBytesWritten:totalBytesExpectedToWrite:
    // (-1 expected when the server did not give the length)
    virtual void URLSessionDownloadTaskDidWriteData(NSURLSession&, NSURLSessionTask&, std::int64_t /*bytesWritten*/,
        std::int64_t /*totalBytesWritten*/, std::int64_t /*totalBytesExpectedToWrite*/) { }
    // URLSession:downloadTask:didFinishDownloadingToURL: the file is removed after this returns.
    virtual void URLSessionDownloadTaskDidFinishDownloadingToURL(NSURLSession&, NSURLSessionTask&, const NSURL& /*location*/) { }
    // URLSession:task:didCompleteWithError: (null error on success)
    virtual void URLSessionTaskDidCompleteWithError(NSURLSession&, NSURLSessionTask&, const std::shared_ptr<NSError>& /*error*/) { }
};
