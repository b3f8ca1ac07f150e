#pragma once

#include "foundation/Data.h"
#include "foundation/NSError.h"
#include "foundation/NSURL.h"
#include "foundation/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class NSURLSessionTask;
class ProtocolSimulator;
class QVBaseRequest;
class QVBaseResponse;
class ServerCommunicationEventsDelegate;

// The task argument of the blocks is always null: replies are told through the response.
using QVResponseBlock = std::function<void(const std::shared_ptr<NSURLSessionTask>& task, const std::shared_ptr<QVBaseResponse>& response)>;
// The whole JSON reply.
using QVSuccessBlock = std::function<void(const std::shared_ptr<NSURLSessionTask>& task, const Value& data)>;
using QVErrorBlock = std::function<void(const std::shared_ptr<NSError>& error)>;
using QVTaskErrorBlock = std::function<void(const std::shared_ptr<NSURLSessionTask>& task, const std::shared_ptr<NSError>& error)>;
// The reply's "code" (0 when absent), "msg" ("" when absent or not a text) and "data".
using QVCompleteBlock = std::function<void(long code, const std::string& msg, const Value& data)>;
// Per cent done, 0 to 100.
using QVProgressBlock = std::function<void(double percent)>;
using QVFileSuccessBlock = std::function<void(const NSURL& fileURL)>;

// The server client's operations. Every send and transfer returns its request id at once
// ("" when nothing was sent); the blocks run later on a background queue.
class ServerCommunicationProtocol {
public:
    virtual ~ServerCommunicationProtocol() = default;

    // The outcome goes to the request's delegate and the events delegate, on the main queue.
    virtual std::string sendRequest(const std::shared_ptr<QVBaseRequest>& request) = 0;
    // success gets the whole reply wherever the base form calls complete, failure the error.
    virtual std::string sendRequestSuccessFailure(const std::shared_ptr<QVBaseRequest>& request, QVSuccessBlock success, QVErrorBlock failure) = 0;
    virtual std::string sendRequestCompleteFailure(const std::shared_ptr<QVBaseRequest>& request, QVCompleteBlock complete, QVErrorBlock failure) = 0;
    // The base form: complete for every parsed reply whatever its code, failure for transport
    // failures and invalid data.
    virtual std::string sendRequestCompleteWithResponseFailureWithResponse(const std::shared_ptr<QVBaseRequest>& request,
        QVResponseBlock complete, QVResponseBlock failure) = 0;

    // Uploads the bytes to the URL and reads the reply's envelope.
    virtual std::string uploadFileWithUrl(const std::string& url, const Value& param, const Data& uploadedData, const std::string& fileName,
        QVProgressBlock progress, QVCompleteBlock success, QVErrorBlock failure) = 0;
    // Signs the request and uploads the bytes to its URL.
    virtual std::string uploadFileWithRequest(const std::shared_ptr<QVBaseRequest>& request, const Data& uploadedData, const std::string& fileName,
        QVProgressBlock progress, QVCompleteBlock success, QVTaskErrorBlock failure) = 0;
    // Without a save path the file goes to a new file in the caches folder. A JSON or HTML
    // reply is the server's answer in place of the file: it fails, and nothing is saved.
    virtual std::string downloadWithUrl(const std::string& url, const std::optional<std::string>& saveFilePath, QVProgressBlock progress,
        QVFileSuccessBlock success, QVErrorBlock failure) = 0;
    // Uploads the first part of the request's binaryDataArray, unsigned.
    virtual std::string uploadWithRequest(const std::shared_ptr<QVBaseRequest>& request, QVProgressBlock progress, QVResponseBlock completed) = 0;
    // Unsigned; the response's data is the saved path as bytes.
    virtual std::string downloadWithRequest(const std::shared_ptr<QVBaseRequest>& request, const std::optional<std::string>& saveFilePath,
        QVProgressBlock progress, QVResponseBlock completed) = 0;

    // Cancels a request or transfer under way; nothing for one that has ended.
    virtual void cancelRequestWithRequestId(const std::string& requestId) = 0;
    virtual void setProtocolSimulatorAvailable(bool available) = 0;
    virtual bool isProtocolSimulatorAvailable() const = 0;
    virtual std::shared_ptr<ProtocolSimulator> getProtocolSimulator() = 0;
    // Header fields added to every later request.
    virtual void setCustomRequestHeader(const std::map<std::string, std::string>& headers) = 0;
    virtual void clearCustomRequestHeader() = 0;
    virtual std::shared_ptr<ServerCommunicationEventsDelegate> eventsDelegate() const = 0;
    virtual void setEventsDelegate(std::weak_ptr<ServerCommunicationEventsDelegate> delegate) = 0;
};
