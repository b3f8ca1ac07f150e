// Uploads and downloads: one shared session whose delegate is the client, at most five
// transfers at a time, each kept under its request id so that it can be cancelled.
#include "QVNetwork/ServerCommunicationManager.h"

#include "QVNetwork/QVBaseRequest.h"
#include "QVNetwork/QVBaseResponse.h"
#include "QVNetwork/QVNetworkLog.h"
#include "QVNetwork/QVReplyEnvelope.h"
#include "QVNetwork/ServerCommunicationEventsDelegate.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/NSString.h"
#include "foundation/NSUUID.h"
#include "network/NSMutableURLRequest.h"
#include "network/NSURLError.h"
#include "network/NSURLSession.h"

namespace {

constexpr const char* kUploadContentType = "application/json;text/json;text/javascript;text/html;text/plain;charset=UTF-8";
constexpr const char* kDownloadSucceeded = "下载成功";
constexpr const char* kDownloadFailed = "下载失败";

// Keeps the domain and code of the cause but carries the general network message as its text, so
// callers tell failures apart by code and can show the text as it is.
std::shared_ptr<NSError> networkError(const std::string& domain, long code)
{
    return NSError::errorWithDomain(domain, code, Value { { NSLocalizedDescriptionKey, ServerCommunicationManager::kNetworkMessage } });
}

// A JSON or HTML body is the server speaking (an error envelope, a page) in place of a file.
bool isServerAnswer(const NSHTTPURLResponse& response)
{
    // A body with no stated type is not taken for an answer. The "+json" ending catches types such
    // as "application/problem+json".
    auto type = response.MIMEType().value_or("");
    return type == "application/json" || type == "text/json" || type.ends_with("+json") || type == "text/html";
}

// A download fails on any status but 200: an error page, no content, a part of the file or a
// redirect that led nowhere is not the file, and would replace the one at the path.
// A file download also fails when the server answered instead of sending the file.
std::shared_ptr<NSError> downloadError(const std::shared_ptr<NSHTTPURLResponse>& response, const std::shared_ptr<NSError>& error, bool fileOnly)
{
    // When there is both an error and a response, the error decides.
    if (error)
        return networkError(error->domain(), error->code());
    // A 404 page, for example, becomes code 404 in the client's own domain. A null response passes
    // this test and is caught below only for a file download.
    if (response && response->statusCode() != 200)
        return networkError(ServerCommunicationManager::kErrorDomain, response->statusCode());
    if (fileOnly && (!response || isServerAnswer(*response)))
        return networkError(NSURLErrorDomain, NSURLErrorBadServerResponse);
    return nullptr;
}

// The new UUID keeps two downloads of one URL apart. A URL ending in "a.zip" gives a name ending
// in ".zip"; one with no extension gives the bare UUID without a dot.
std::string newCachesFilePath(const NSURL& url)
{
    auto folder = NSSearchPathForDirectoriesInDomains(NSCachesDirectory).front();
    auto extension = url.pathExtension();
    return folder + "/" + NSUUID().UUIDString() + (extension.empty() ? "" : "." + extension);
}

// Puts the downloaded file at the destination in place of any file there; false when it cannot.
bool placeDownload(const NSURL& location, const std::string& destination)
{
    auto& files = NSFileManager::defaultManager();
    // The move does not replace a file that exists, so the old one has to go first.
    if (files.fileExistsAtPath(destination) && !files.removeItemAtPath(destination))
        return false;
    // A destination with no folder part skips this step; otherwise missing folders are made, since
    // the move makes none.
    auto folder = stringByDeletingLastPathComponent(destination);
    if (!folder.empty() && !files.fileExistsAtPath(folder) && !files.createDirectoryAtPath(folder, true))
        return false;
    return files.moveItemAtPath(location.path(), destination);
}

NSMutableURLRequest uploadRequest(const NSURL& url, const std::map<std::string, std::string>& headers)
{
    NSMutableURLRequest http(url);
    http.setHTTPMethod("POST");
    http.setValue(kUploadContentType, "Content-Type");
    for (auto& [field, value] : headers)
        http.addValue(value, field);
    return http;
}

} // namespace

// Turns the end of an upload into a response, tells the observer and sets failed on every path, so
// the caller needs no starting value. Failed means a session error, or a reply that parsed as
// success but does not pass its own check; a reply with another ret counts as delivered, and its
// code is left for the caller to read.
std::shared_ptr<QVBaseResponse> ServerCommunicationManager::transferResponse(const std::shared_ptr<QVBaseRequest>& request,
    const std::optional<Data>& data, const std::shared_ptr<NSError>& error, bool& failed)
{
    if (error) {
        auto response = makeResponse(request, Value());
        // The error's code serves as the status too: a time limit gives -1001 for both.
        setUpErrorMessageToResponse(*response, error->code(), error);
        eventFailed(request, response);
        failed = true;
        return response;
    }
    auto response = responseFromRequest(request, QVReplyEnvelope::parse(data));
    failed = response->ret() == QVResponseRetSuccess && !response->checkParsingVadility();
    if (failed) {
        // Marked before the observer is told, so both of its calls see the invalid-data result.
        markInvalidData(*response);
        eventInvalid(response);
        eventFailed(request, response);
    } else {
        eventSucceed(request, response);
    }
    return response;
}

// Returns the id at once, while the URL is parsed and the task is made on the isolation queue. A
// bad URL is therefore reported through failure and not by an empty id.
std::string ServerCommunicationManager::downloadWithUrl(const std::string& url, const std::optional<std::string>& saveFilePath, QVProgressBlock progress,
    QVFileSuccessBlock success, QVErrorBlock failure)
{
    auto requestId = NSUUID().UUIDString();
    // Held weakly until the block runs: if the client is gone by then, nothing is sent and neither
    // block is called. Once started, the download holds the client itself.
    std::weak_ptr<ServerCommunicationManager> weakSelf = sharedFrom(this);
    asyncBlock([weakSelf, requestId, url, saveFilePath, progress, success, failure] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        auto parsed = NSURL::URLWithString(url);
        if (!parsed) {
            if (failure)
                failure(networkError(NSURLErrorDomain, NSURLErrorBadURL));
            return;
        }
        // An empty path counts as no path, and the file goes under a new name in the caches
        // folder.
        auto destination = saveFilePath && !saveFilePath->empty() ? *saveFilePath : newCachesFilePath(*parsed);
        self->startDownload(*parsed, destination, requestId, progress, true, [destination, success, failure](const std::shared_ptr<NSError>& problem) {
            if (problem) {
                if (failure)
                    failure(problem);
            } else if (success) {
                success(NSURL::fileURLWithPath(destination));
            }
        });
    });
    return requestId;
}

// Both outcomes come through completed and are told apart by the response: success with status
// 200, or invalid data with status -1. The observer is not told of these downloads.
std::string ServerCommunicationManager::downloadWithRequest(const std::shared_ptr<QVBaseRequest>& request, const std::optional<std::string>& saveFilePath,
    QVProgressBlock progress, QVResponseBlock completed)
{
    if (!request)
        return {};
    auto requestId = NSUUID().UUIDString();
    auto self = sharedFrom(this);
    asyncBlock([self, request, requestId, saveFilePath, progress, completed] {
        // Used both for a missing URL and for a failed transfer. The cause goes to the log, while
        // the response carries the general text.
        auto failed = [request, completed] {
            auto response = std::make_shared<QVBaseResponse>();
            response->setRequest(request);
            response->setRet(QVResponseRetInvalidData);
            response->setStatusCode(-1);
            response->setMsg(kDownloadFailed);
            if (completed)
                completed(nullptr, response);
        };
        auto text = request->mergeUrlParameters();
        auto url = text ? NSURL::URLWithString(*text) : std::nullopt;
        if (!url) {
            QVNetworkLog::write(self->className() + " no URL to download for the request name \"" + request->requestName() + "\"");
            failed();
            return;
        }
        auto destination = saveFilePath && !saveFilePath->empty() ? *saveFilePath : newCachesFilePath(*url);
        self->startDownload(*url, destination, requestId, progress, false, [self, request, destination, completed, failed](const std::shared_ptr<NSError>& problem) {
            if (problem) {
                auto cause = problem->code() == NSURLErrorDataLengthExceedsMaximum
                    ? "it is larger than the " + std::to_string(self->sessionConfig().maximumReplyBytes) + " bytes a reply may hold"
                    : problem->domain() + " " + std::to_string(problem->code());
                QVNetworkLog::write(self->className() + " download for the request name \"" + request->requestName() + "\" failed (" + cause
                    + "); " + destination + " is left as it was");
                failed();
                return;
            }
            auto response = std::make_shared<QVBaseResponse>();
            response->setRequest(request);
            response->setRet(QVResponseRetSuccess);
            response->setStatusCode(200);
            response->setMsg(kDownloadSucceeded);
            // The response carries the destination path as bytes, not the content of the file.
            response->setData(Value::binary(Data::dataWithString(destination).vector()));
            if (completed)
                completed(nullptr, response);
        });
    });
    return requestId;
}

// Both kinds of download end up here. done gets null once the file is at its destination and an
// error otherwise; fileOnly decides whether a JSON or HTML body is refused.
void ServerCommunicationManager::startDownload(const NSURL& url, const std::string& destination, const std::string& requestId, QVProgressBlock progress,
    bool fileOnly, std::function<void(const std::shared_ptr<NSError>& problem)> done)
{
    auto self = sharedFrom(this);
    auto session = uploadDownloadSession();
    auto task = session->downloadTaskWithURL(url,
        [self, requestId, destination, fileOnly, done](std::optional<NSURL> location, std::shared_ptr<NSHTTPURLResponse> response,
            std::shared_ptr<NSError> error) {
            // Off the table before done runs, so what done starts is not counted together with
            // this task.
            self->removeTaskForRequestId(requestId);
            auto problem = downloadError(response, error, fileOnly);
            // The move has to happen inside this handler, because the session deletes its
            // temporary file when the handler returns. After a failed check the destination is not
            // touched.
            if (!problem && (!location || !placeDownload(*location, destination)))
                problem = networkError(NSURLErrorDomain, NSURLErrorCannotWriteToFile);
            done(problem);
        });
    // A document of the server's (the tenant configuration) is read whole like a JSON reply.
    if (!fileOnly)
        task->setCountOfBytesClientExpectsToReceive(session->configuration().maximumReplyBytes);
    // Both tables are filled before resume. Otherwise a fast transfer could report progress with
    // no block to find, or finish first and leave a table entry that nothing removes.
    setProgressBlock(task->taskIdentifier(), progress);
    cacheTask(task, requestId);
    task->resume();
}

std::string ServerCommunicationManager::uploadFileWithUrl(const std::string& url, const Value&, const Data& uploadedData, const std::string&,
    QVProgressBlock progress, QVCompleteBlock success, QVErrorBlock failure)
{
    auto requestId = NSUUID().UUIDString();
    std::weak_ptr<ServerCommunicationManager> weakSelf = sharedFrom(this);
    asyncBlock([weakSelf, requestId, url, uploadedData, progress, success, failure] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        auto parsed = NSURL::URLWithString(url);
        if (!parsed) {
            if (failure)
                failure(networkError(NSURLErrorDomain, NSURLErrorBadURL));
            return;
        }
        auto task = self->uploadDownloadSession()->uploadTaskWithRequest(uploadRequest(*parsed, self->headerDic()), uploadedData,
            [self, requestId, success, failure](std::optional<Data> data, std::shared_ptr<NSHTTPURLResponse>, std::shared_ptr<NSError> error) {
                self->removeTaskForRequestId(requestId);
                if (error) {
                    if (failure)
                        failure(networkError(error->domain(), error->code()));
                    return;
                }
                // Reaching success means that a reply came, not that the server agreed: a body
                // that is missing or not JSON gives code 0, an empty msg and null data here.
                QVReplyEnvelope envelope(QVReplyEnvelope::parse(data));
                if (success)
                    success(envelope.code, envelope.msg, envelope.data);
            });
        self->setProgressBlock(task->taskIdentifier(), progress);
        self->cacheTask(task, requestId);
        task->resume();
    });
    return requestId;
}

std::string ServerCommunicationManager::uploadFileWithRequest(const std::shared_ptr<QVBaseRequest>& request, const Data& uploadedData, const std::string&,
    QVProgressBlock progress, QVCompleteBlock success, QVTaskErrorBlock failure)
{
    if (!request)
        return {};
    std::shared_ptr<QVBaseResponse> unsendable;
    // Prepared on the calling thread, unlike the other transfers, so the id returned is the one
    // prepare wrote into the request.
    auto prepared = prepare(request, unsendable);
    auto self = sharedFrom(this);
    if (!prepared || !prepared->httpRequest) {
        auto response = unsendable ? unsendable : makeResponse(request, Value());
        // prepare fills unsendable whenever it returns nullopt, so reaching this line means
        // prepared holds URL text that would not parse.
        if (!unsendable)
            setUpErrorMessageToResponse(*response, NSURLErrorBadURL, NSURLErrorMake(NSURLErrorBadURL, prepared->url.value_or("")));
        // Posted, so that failure does not run inside this call.
        asyncBlock([self, request, response, failure] {
            self->eventFailed(request, response);
            if (failure)
                failure(nullptr, response->nsError());
        });
        // Text that is no valid URL still has an id; a request without any URL gives an empty one.
        return prepared ? prepared->requestId : std::string();
    }
    auto requestId = prepared->requestId;
    // Only the URL is kept from the prepared request; the upload gets its own method, content type
    // and body. headerDic() is read after prepare, which may have just stored the request's own
    // headers.
    auto http = uploadRequest(prepared->httpRequest->URL(), headerDic());
    auto task = uploadDownloadSession()->uploadTaskWithRequest(http, uploadedData,
        [self, request, requestId, success, failure](std::optional<Data> data, std::shared_ptr<NSHTTPURLResponse>, std::shared_ptr<NSError> error) {
            self->removeTaskForRequestId(requestId);
            bool failed = false;
            auto response = self->transferResponse(request, data, error, failed);
            if (failed) {
                if (failure)
                    failure(nullptr, response->nsError());
                return;
            }
            QVReplyEnvelope envelope(response->data());
            if (success)
                success(envelope.code, envelope.msg, envelope.data);
        });
    setProgressBlock(task->taskIdentifier(), std::move(progress));
    cacheTask(task, requestId);
    task->resume();
    return requestId;
}

// Uploads the bytes in the first entry of the request's binaryDataArray, {"data": bytes}.
// completed hears of success and failure alike, so its caller has to look at the response's ret.
std::string ServerCommunicationManager::uploadWithRequest(const std::shared_ptr<QVBaseRequest>& request, QVProgressBlock progress, QVResponseBlock completed)
{
    if (!request)
        return {};
    auto requestId = NSUUID().UUIDString();
    std::weak_ptr<ServerCommunicationManager> weakSelf = sharedFrom(this);
    asyncBlock([weakSelf, request, requestId, progress, completed] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // A refusal ends the upload here, before a URL is built or a task is made, and completed
        // is not called.
        if (auto observer = self->eventsDelegate(); observer && !observer->serverCommunicationManagerShouldSendRequest(*self, request))
            return;
        auto text = request->mergeUrlParameters();
        auto url = text ? NSURL::URLWithString(*text) : std::nullopt;
        if (!url) {
            // noUrlResponse comes with its error filled in; for text that does not parse, the
            // error is added below.
            auto response = text ? self->makeResponse(request, Value()) : self->noUrlResponse(request);
            if (text)
                setUpErrorMessageToResponse(*response, NSURLErrorBadURL, NSURLErrorMake(NSURLErrorBadURL, *text));
            self->eventFailed(request, response);
            if (completed)
                completed(nullptr, response);
            return;
        }
        const Value& parts = request->binaryDataArray();
        if (parts.empty()) {
            QVNetworkLog::write("上传的内容为空~~！！！");
            return;
        }
        const Value& part = parts.front();
        const Value& bytes = valueForKey(part, "data");
        if (!part.is_object() || !bytes.is_binary()) {
            QVNetworkLog::write("上传的数据设置格式不正确~~！！！");
            return;
        }
        auto task = self->uploadDownloadSession()->uploadTaskWithRequest(uploadRequest(*url, self->headerDic()), Data(bytes.get_binary()),
            [self, request, requestId, completed](std::optional<Data> data, std::shared_ptr<NSHTTPURLResponse>, std::shared_ptr<NSError> error) {
                self->removeTaskForRequestId(requestId);
                bool failed = false;
                auto response = self->transferResponse(request, data, error, failed);
                if (completed)
                    completed(nullptr, response);
            });
        self->setProgressBlock(task->taskIdentifier(), progress);
        self->cacheTask(task, requestId);
        task->resume();
    });
    return requestId;
}
