/*
 * Sends requests through a shared session and turns each reply or error into a response object for
 * the caller's blocks or the request's delegate. A request passes through prepare, which stamps it
 * and builds the HTTP request, into a task kept by request id until its reply has been handled.
 * The block form answers on the session's queue; the delegate form sorts replies on the isolation
 * queue and answers on the main queue. Settings, sessions, the task table and progress blocks
 * share one mutex, which is let go before a caller's block runs. start() has to follow
 * construction.
 */
#include "QVNetwork/ServerCommunicationManager.h"

#include "QVNetwork/ProtocolSimulator.h"
#include "QVNetwork/QVBaseRequest.h"
#include "QVNetwork/QVBaseResponse.h"
#include "QVNetwork/QVNetwokingURLCache.h"
#include "QVNetwork/QVNetworkClasses.h"
#include "QVNetwork/QVNetworkLog.h"
#include "QVNetwork/QVReachability.h"
#include "QVNetwork/QVReplyEnvelope.h"
#include "QVNetwork/QVServerHosts.h"
#include "QVNetwork/RequestMap.h"
#include "QVNetwork/ServerCommunicationDelegate.h"
#include "QVNetwork/ServerCommunicationEventsDelegate.h"
#include "foundation/NSNotificationCenter.h"
#include "foundation/NSString.h"
#include "foundation/NSUUID.h"
#include "network/NSMutableURLRequest.h"
#include "network/NSOperationQueue.h"
#include "network/NSURLError.h"
#include "network/NSURLSession.h"
#include "runtime/ClassRegistry.h"

namespace {

constexpr const char* kJsonContentType = "application/json;charset=UTF-8";
constexpr const char* kTimedOutMessage = "网络链接超时";
constexpr int kTransferConcurrency = 5;
// As many replies handled at once as the engine keeps connections: a reply whose handler
// blocks does not hold up the others.
constexpr int kReplyConcurrency = 64;

} // namespace

std::shared_ptr<ServerCommunicationManager> ServerCommunicationManager::GetServerCommunication()
{
    // Built once, on first use, even when several threads ask together. It is not destroyed, so
    // work still running while the process exits finds it valid.
    static auto* client = new std::shared_ptr<ServerCommunicationManager>([] {
        auto made = std::make_shared<ServerCommunicationManager>();
        made->start();
        return made;
    }());
    return *client;
}

ServerCommunicationManager::ServerCommunicationManager()
    : m_callbackQueue(dispatch_get_main_queue())
    , m_isolationQueue(dispatch_queue_create("com.ServerCommunicationManager.isolationQueue"))
{
}

// Kept out of the constructor because registering as an observer needs a shared pointer to the
// client, which does not exist until construction is over.
void ServerCommunicationManager::start()
{
    registerQVNetworkClasses();
    // Registered before the first monitor starts, so that its first change is not missed.
    NSNotificationCenter::defaultCenter().addObserver(sharedFrom(this), &ServerCommunicationManager::reachabilityChanged,
        QVReachability::kChangedNotification);
    addNetworkingStatusChange();
}

// MARK: - Reachability

void ServerCommunicationManager::addNetworkingStatusChange()
{
    // The host is fixed when the monitor is made. After a switch to the test servers or a new
    // host, the old one is still watched until startNetworkMonitoring runs again. Text that is no
    // URL gives an empty host name.
    auto host = NSURL::URLWithString(QVServerHosts::shared().host(QVServerHosts::Kind::API, RequestMap::shareInstance().getDebugState()));
    auto monitor = QVReachability::reachabilityWithHostName(host ? host->host().value_or("") : std::string());
    if (monitor)
        monitor->startNotifier();
    std::shared_ptr<QVReachability> previous;
    {
        std::lock_guard lock(m_mutex);
        // A null monitor is stored too, and the client then reports that nothing is reachable.
        previous = std::exchange(m_reachability, monitor);
    }
    // A notifying monitor holds a pointer to itself, so letting go of ours would not end it. It is
    // stopped outside the lock.
    if (previous)
        previous->stopNotifier();
}

void ServerCommunicationManager::reachabilityChanged(const NSNotification& notification)
{
    auto monitor = reachability();
    // Every monitor posts under the same name. Comparing the sender drops changes from a replaced
    // monitor and from monitors that other code has started.
    if (!monitor || notification.object != monitor.get())
        return;
    NSNotificationCenter::defaultCenter().postNotificationName(kNetworkingStatusChangeNotification, this,
        Value(static_cast<int>(monitor->currentReachabilityStatus())));
}

std::shared_ptr<QVReachability> ServerCommunicationManager::reachability() const
{
    std::lock_guard lock(m_mutex);
    return m_reachability;
}

bool ServerCommunicationManager::isReachable()
{
    auto monitor = GetServerCommunication()->reachability();
    return monitor && monitor->isReachable();
}

bool ServerCommunicationManager::isReachableViaWWAN()
{
    auto monitor = GetServerCommunication()->reachability();
    return monitor && monitor->isReachableViaWWAN();
}

bool ServerCommunicationManager::isReachableViaWiFi()
{
    auto monitor = GetServerCommunication()->reachability();
    return monitor && monitor->isReachableViaWiFi();
}

void ServerCommunicationManager::startNetworkMonitoring()
{
    GetServerCommunication()->addNetworkingStatusChange();
}

// The stopped monitor stays in place, so the reachability queries still have one to ask.
void ServerCommunicationManager::stopNetworkMonitoring()
{
    if (auto monitor = GetServerCommunication()->reachability())
        monitor->stopNotifier();
}

// Calls the block once, right away and on the calling thread, with the present status. It does not
// subscribe: later changes come as kNetworkingStatusChangeNotification.
void ServerCommunicationManager::networkingStatusChange(const std::function<void(int status)>& block)
{
    if (!block)
        return;
    auto monitor = GetServerCommunication()->reachability();
    block(monitor ? static_cast<int>(monitor->currentReachabilityStatus()) : QVReachability::NotReachable);
}

// MARK: - Settings

std::shared_ptr<ProtocolSimulator> ServerCommunicationManager::getProtocolSimulator()
{
    // Checked and made under one lock, so that callers on different threads share one simulator.
    std::lock_guard lock(m_mutex);
    if (!m_protoctolSimulator)
        m_protoctolSimulator = std::make_shared<ProtocolSimulator>();
    return m_protoctolSimulator;
}

void ServerCommunicationManager::setCustomRequestHeader(const std::map<std::string, std::string>& headers)
{
    std::lock_guard lock(m_mutex);
    m_headerDic = headers;
}

void ServerCommunicationManager::clearCustomRequestHeader()
{
    std::lock_guard lock(m_mutex);
    m_headerDic.clear();
}

std::map<std::string, std::string> ServerCommunicationManager::headerDic() const
{
    // Returned as a copy, which a caller can walk without the lock while another thread sets new
    // headers.
    std::lock_guard lock(m_mutex);
    return m_headerDic;
}

std::shared_ptr<ServerCommunicationEventsDelegate> ServerCommunicationManager::eventsDelegate() const
{
    std::lock_guard lock(m_mutex);
    // The strong pointer keeps the observer alive for the length of a call to it; null once its
    // owner has let it go.
    return m_eventsDelegate.lock();
}

void ServerCommunicationManager::setEventsDelegate(std::weak_ptr<ServerCommunicationEventsDelegate> delegate)
{
    std::lock_guard lock(m_mutex);
    m_eventsDelegate = std::move(delegate);
}

NSURLSessionConfiguration ServerCommunicationManager::sessionConfig() const
{
    std::lock_guard lock(m_mutex);
    if (m_sessionConfig)
        return *m_sessionConfig;
    auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    configuration.timeoutIntervalForRequest = kTimeoutInterval;
    return configuration;
}

// Takes effect when a session is next asked for: sessionIn compares settings and makes a new
// session if they differ.
void ServerCommunicationManager::setSessionConfig(NSURLSessionConfiguration configuration)
{
    std::lock_guard lock(m_mutex);
    m_sessionConfig = std::move(configuration);
}

// Needs no delegate, because replies arrive through each task's completion handler.
std::shared_ptr<NSURLSession> ServerCommunicationManager::requestSession()
{
    return sessionIn(m_requestSession, "com.ServerCommunicationManager.replies", kReplyConcurrency, {});
}

std::shared_ptr<NSURLSession> ServerCommunicationManager::uploadDownloadSession()
{
    // Passed weakly, so that the client and the session it holds do not keep each other alive.
    std::weak_ptr<NSURLSessionDelegate> delegate = std::static_pointer_cast<NSURLSessionDelegate>(sharedFrom(this));
    return sessionIn(m_uploadDownloadSession, "com.ServerCommunicationManager.transfers", kTransferConcurrency, std::move(delegate));
}

std::shared_ptr<NSURLSession> ServerCommunicationManager::sessionIn(std::shared_ptr<NSURLSession>& session, const char* queueName,
    long concurrency, std::weak_ptr<NSURLSessionDelegate> delegate)
{
    // Read before the lock below, because sessionConfig() takes the same mutex and a std::mutex
    // cannot be locked twice by one thread.
    auto configuration = sessionConfig();
    std::lock_guard lock(m_mutex);
    // One session serves until its settings differ from the present ones. The old session is then
    // let go without cancelling its tasks, whose handlers still find their entries by request id.
    if (!session || !(session->configuration() == configuration)) {
        auto queue = NSOperationQueue::make(queueName);
        queue->setMaxConcurrentOperationCount(concurrency);
        session = NSURLSession::sessionWithConfiguration(configuration, std::move(delegate), queue);
    }
    return session;
}

// MARK: - Task table and progress

void ServerCommunicationManager::cacheTask(const std::shared_ptr<NSURLSessionTask>& task, const std::string& requestId)
{
    std::lock_guard lock(m_mutex);
    m_sendedTaskDict[requestId] = task;
}

void ServerCommunicationManager::removeTaskForRequestId(const std::string& requestId)
{
    std::lock_guard lock(m_mutex);
    m_sendedTaskDict.erase(requestId);
}

std::size_t ServerCommunicationManager::sendedTaskCount() const
{
    std::lock_guard lock(m_mutex);
    return m_sendedTaskDict.size();
}

// Goes through the isolation queue because downloads and some uploads return their id before their
// task exists. The cancel lines up behind the block that makes the task and so finds it. An id
// that is unknown or already finished does nothing.
void ServerCommunicationManager::cancelRequestWithRequestId(const std::string& requestId)
{
    std::weak_ptr<ServerCommunicationManager> weakSelf = sharedFrom(this);
    asyncBlock([weakSelf, requestId] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        std::shared_ptr<NSURLSessionTask> task;
        {
            std::lock_guard lock(self->m_mutex);
            if (auto found = self->m_sendedTaskDict.find(requestId); found != self->m_sendedTaskDict.end())
                task = found->second;
        }
        // Cancelled outside the lock: a cancelled task ends through its completion handler, which
        // takes the same mutex to clear its table entry.
        if (task)
            task->cancel();
    });
}

void ServerCommunicationManager::setProgressBlock(unsigned long taskIdentifier, QVProgressBlock progress)
{
    // Empty blocks are kept out of the table, so reportProgress can call what it finds without a
    // check.
    if (!progress)
        return;
    std::lock_guard lock(m_mutex);
    m_uploadProgressBlockDic[taskIdentifier] = std::move(progress);
}

void ServerCommunicationManager::reportProgress(unsigned long taskIdentifier, std::int64_t done, std::int64_t expected)
{
    // The session gives a negative total when the size is unknown; that and zero have no
    // percentage, and zero would be a division by zero.
    if (expected <= 0)
        return;
    QVProgressBlock progress;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_uploadProgressBlockDic.find(taskIdentifier);
        if (found == m_uploadProgressBlockDic.end())
            return;
        // Copied so that it runs without the lock. The block may call back into the client, and
        // its entry may be erased while it runs.
        progress = found->second;
    }
    // A percentage from 0 to 100, not a fraction: 512 of 2048 bytes gives 25.0.
    progress(static_cast<double>(done) * 100.0 / static_cast<double>(expected));
}

void ServerCommunicationManager::removeProgressBlock(unsigned long taskIdentifier)
{
    std::lock_guard lock(m_mutex);
    m_uploadProgressBlockDic.erase(taskIdentifier);
}

void ServerCommunicationManager::URLSessionTaskDidSendBodyData(NSURLSession&, NSURLSessionTask& task, std::int64_t, std::int64_t totalBytesSent,
    std::int64_t totalBytesExpectedToSend)
{
    reportProgress(task.taskIdentifier(), totalBytesSent, totalBytesExpectedToSend);
}

void ServerCommunicationManager::URLSessionDownloadTaskDidWriteData(NSURLSession&, NSURLSessionTask& task, std::int64_t,
    std::int64_t totalBytesWritten, std::int64_t totalBytesExpectedToWrite)
{
    reportProgress(task.taskIdentifier(), totalBytesWritten, totalBytesExpectedToWrite);
}

// Drops the progress block however the task ended. The error is not looked at here, as the task's
// completion handler reports it.
void ServerCommunicationManager::URLSessionTaskDidCompleteWithError(NSURLSession&, NSURLSessionTask& task, const std::shared_ptr<NSError>&)
{
    removeProgressBlock(task.taskIdentifier());
}

// The queue is serial: blocks run one at a time in the order they were posted, which cancelling by
// id depends on. A block that waits holds up those behind it.
void ServerCommunicationManager::asyncBlock(std::function<void()> block)
{
    dispatch_async(m_isolationQueue, std::move(block));
}

// MARK: - Responses and classification

std::shared_ptr<QVBaseResponse> ServerCommunicationManager::responseFromRequest(const std::shared_ptr<QVBaseRequest>& request, const Value& responseData)
{
    auto response = makeResponse(request, responseData);
    tryParseResponseData(*response);
    return response;
}

// Does not return null. An empty class name, a name with no class and a class that is not a
// QVBaseResponse all lead to a plain response, marked as failed for lack of a response class.
// Nothing is parsed here.
std::shared_ptr<QVBaseResponse> ServerCommunicationManager::makeResponse(const std::shared_ptr<QVBaseRequest>& request, const Value& responseData)
{
    std::shared_ptr<QVBaseResponse> response;
    auto name = request ? request->responseName() : std::string();
    if (!name.empty()) {
        if (auto* info = NSClassFromString(name))
            response = std::dynamic_pointer_cast<QVBaseResponse>(info->make());
    }
    if (!response) {
        response = std::make_shared<QVBaseResponse>();
        response->setRet(QVResponseRetFailure);
        response->setError(BaseNetworkError::errorWithHttpStatusCode(200, -1, 0, QVServerErrorType::NoResponseClass, ""));
        QVNetworkLog::write(className() + " responseClassName or response is nil");
    }
    // Set on the plain response as well, so the caller can still read the raw reply.
    response->setData(responseData);
    response->setRequest(request);
    return response;
}

void ServerCommunicationManager::tryParseResponseData(QVBaseResponse& response)
{
    // Whatever parse() throws is turned into a ret and a log line, so a malformed reply still
    // reaches the caller as a response instead of unwinding through the queue.
    try {
        response.parse();
    } catch (const std::exception& exception) {
        response.setRet(QVResponseRetParseException);
        QVNetworkLog::write(std::string("Parse response !!!json解析异常!!!/n_") + exception.what());
    } catch (...) {
        response.setRet(QVResponseRetParseException);
        QVNetworkLog::write("Parse response !!!json解析异常!!!/n_");
    }
}

// Fills in a response for a request that got no usable reply: ret, error record, user message,
// NSError and status. A null error counts as code 0 in the client's own domain.
void ServerCommunicationManager::setUpErrorMessageToResponse(QVBaseResponse& response, long statusCode, const std::shared_ptr<NSError>& error)
{
    long errorCode = error ? error->code() : 0;
    // The user's message says little; the log keeps what went wrong (a time limit, a reply
    // over its size cap, a lost connection).
    if (error)
        QVNetworkLog::write("request failed (" + std::to_string(errorCode) + "): " + error->localizedDescription() + " "
            + stringValue(valueForKey(error->userInfo(), NSURLErrorFailingURLStringErrorKey)));
    response.setRet(QVResponseRetFailure);
    QVServerErrorType type = QVServerErrorType::Transport;
    std::string message = ServerCommunicationManager::kNetworkMessage;
    // Callers pass the error's code as the status too. A time limit, -1001, matches through
    // errorCode and gets the timed-out message; 404 changes just the type below; a lost
    // connection, -1005, matches neither and stays a transport error with the general message.
    if (statusCode == 408 || statusCode == 504 || errorCode == NSURLErrorTimedOut) {
        type = QVServerErrorType::TimedOut;
        message = kTimedOutMessage;
    } else if (statusCode == 403 || statusCode == 404 || statusCode == 502) {
        type = QVServerErrorType::ServerUnreachable;
    }
    response.setError(BaseNetworkError::errorWithHttpStatusCode(static_cast<std::int32_t>(statusCode), -1, 0, type, message));
    response.setMsg(message);
    // Domain and code of the cause are kept for callers that branch on them; the text becomes the
    // user's message.
    response.setNsError(NSError::errorWithDomain(error ? error->domain() : kErrorDomain, errorCode, Value { { NSLocalizedDescriptionKey, message } }));
    response.setStatusCode(static_cast<std::int32_t>(statusCode));
}

// Overrides the success that parsing had set. The reply's data is left in place, so an observer
// can still look at what came.
void ServerCommunicationManager::markInvalidData(QVBaseResponse& response)
{
    response.setRet(QVResponseRetInvalidData);
    response.setStatusCode(-1);
    response.setMsg(ServerCommunicationManager::kInvalidDataMessage);
    response.setNsError(NSError::errorWithDomain(kErrorDomain, -1, Value { { "msg", ServerCommunicationManager::kInvalidDataMessage } }));
}

// Uses a plain response, not the request's own class, and leaves the user message unset. The
// request name, which shows what was not found, goes to the log and into the NSError.
std::shared_ptr<QVBaseResponse> ServerCommunicationManager::noUrlResponse(const std::shared_ptr<QVBaseRequest>& request)
{
    auto text = "no URL for the request name \"" + request->requestName() + "\"";
    QVNetworkLog::write(className() + " " + text);
    auto response = std::make_shared<QVBaseResponse>();
    response->setRequest(request);
    response->setRet(QVResponseRetFailure);
    response->setError(BaseNetworkError::errorWithHttpStatusCode(0, -1, 0, QVServerErrorType::NoResponseClass, ""));
    response->setNsError(NSError::errorWithDomain(kErrorDomain, -1, Value { { NSLocalizedDescriptionKey, text } }));
    return response;
}

void ServerCommunicationManager::eventSucceed(const std::shared_ptr<QVBaseRequest>& request, const std::shared_ptr<QVBaseResponse>& response)
{
    // Runs on the calling thread: the session's queue for blocks and uploads, the main queue for
    // the delegate form.
    if (auto observer = eventsDelegate())
        observer->communicationManagerSendRequestSucceed(*this, request, response);
}

void ServerCommunicationManager::eventFailed(const std::shared_ptr<QVBaseRequest>& request, const std::shared_ptr<QVBaseResponse>& response)
{
    if (auto observer = eventsDelegate())
        observer->communicationManagerSendRequestFailed(*this, request, response);
}

void ServerCommunicationManager::eventInvalid(const std::shared_ptr<QVBaseResponse>& response)
{
    if (auto observer = eventsDelegate())
        observer->communicationManagerDidReceiveInvalidDataResponse(*this, response);
}

// MARK: - Sending

std::optional<ServerCommunicationManager::Prepared> ServerCommunicationManager::prepare(const std::shared_ptr<QVBaseRequest>& request,
    std::shared_ptr<QVBaseResponse>& failure)
{
    // There are three results. nullopt, with failure filled in, means the request has no URL; a
    // Prepared without httpRequest means the URL text does not parse; otherwise both are set.
    // Callers have to test in that order before using httpRequest.
    Prepared prepared;
    prepared.requestId = NSUUID().UUIDString();
    // The id and the tokens go into the request before its URL text is built, so that the URL can
    // carry them.
    request->appendRequestId(prepared.requestId);
    request->generateRequestToken();
    request->appendRequestAccessToken();
    prepared.url = request->mergeUrlParameters();
    if (!prepared.url) {
        failure = noUrlResponse(request);
        return std::nullopt;
    }
    auto headers = request->httpHeader();
    if (!headers.empty()) {
        std::lock_guard lock(m_mutex);
        // A request's own headers replace the client's whole set and stay in force for the
        // requests after it. A request with none leaves the set alone.
        m_headerDic = headers;
        request->setBaseRequestType(1);
    }
    auto url = NSURL::URLWithString(*prepared.url);
    if (!url)
        return prepared;
    NSMutableURLRequest http(*url);
    // Made upper case first, so that "post" also matches the test that gives the request its body.
    http.setHTTPMethod(uppercaseString(request->method()));
    if (http.HTTPMethod() == "POST")
        http.setSharedHTTPBody(request->sharedBodyData());
    http.setValue(kJsonContentType, "Content-Type");
    for (auto& [field, value] : headerDic())
        http.addValue(value, field);
    prepared.httpRequest = std::move(http);
    return prepared;
}

// The three block forms end here. A null request returns an empty id and calls nothing; a request
// without a URL also returns an empty id but has failure called; a URL that does not parse returns
// an id and has failure called.
std::string ServerCommunicationManager::send(const std::shared_ptr<QVBaseRequest>& request, QVResponseBlock complete, QVResponseBlock failure)
{
    if (!request)
        return {};
    std::shared_ptr<QVBaseResponse> unsendable;
    auto prepared = prepare(request, unsendable);
    if (!prepared) {
        auto self = sharedFrom(this);
        // Posted, so that failure does not run before the caller has left this call's setup.
        asyncBlock([self, request, unsendable, failure] {
            self->eventFailed(request, unsendable);
            if (failure)
                failure(nullptr, unsendable);
        });
        return {};
    }
    if (!prepared->httpRequest) {
        auto error = NSURLErrorMake(NSURLErrorBadURL, *prepared->url);
        auto self = sharedFrom(this);
        asyncBlock([self, request, error, failure] { self->failBlocks(request, error, failure); });
        return prepared->requestId;
    }
    auto self = sharedFrom(this);
    auto requestId = prepared->requestId;
    auto url = *prepared->url;
    auto session = requestSession();
    auto task = session->dataTaskWithRequest(std::move(*prepared->httpRequest),
        [self, request, requestId, url, complete, failure](std::optional<Data> data, std::shared_ptr<NSHTTPURLResponse>, std::shared_ptr<NSError> error) {
            if (error)
                self->failBlocks(request, error, failure);
            else
                self->replyBlocks(request, url, QVReplyEnvelope::parse(data), complete, failure);
            // Under way until its blocks have had the reply: what they start is counted before.
            self->removeTaskForRequestId(requestId);
        });
    // The stored reply answers before the request goes: the network's reply, which replaces
    // it, cannot overtake it.
    if (request->needsCacheResponse() && complete) {
        // With a stored reply, complete runs on the calling thread before send returns the id, and
        // runs again when the network's reply comes. The lambda captures by reference, so it may
        // run only during this call.
        QVNetwokingURLCache::shareInstance().resourceOfThisURL(url, [&](const QVNetwokingURLResource& entry) {
            if (entry.resource().is_null())
                return;
            complete(nullptr, responseFromRequest(request, entry.resource()));
        });
    }
    // In the table before resume; otherwise a quick reply could remove the entry first, and it
    // would then stay for good.
    cacheTask(task, requestId);
    task->resume();
    return requestId;
}

// Sorts a reply for the block form. failure is called just for a response that parsed as success
// but does not pass its own check. A response with any other ret, a parse exception included, goes
// to complete, whose caller has to read ret. Only a reply with code 200 is stored, so an error
// does not replace a good stored one.
void ServerCommunicationManager::replyBlocks(const std::shared_ptr<QVBaseRequest>& request, const std::string& url, const Value& json,
    const QVResponseBlock& complete, const QVResponseBlock& failure)
{
    // Stored before the caller hears of the reply, so a request it sends next can find it.
    if (request->needsCacheResponse() && QVReplyEnvelope::codeOf(json) == QVReplyEnvelope::kSuccessCode)
        QVNetwokingURLCache::shareInstance().cacheResourcesFromThisURL(url, json);
    auto response = responseFromRequest(request, json);
    if (response->ret() != QVResponseRetSuccess || response->checkParsingVadility()) {
        eventSucceed(request, response);
        if (complete)
            complete(nullptr, response);
    } else {
        markInvalidData(*response);
        eventInvalid(response);
        eventFailed(request, response);
        if (failure)
            failure(nullptr, response);
    }
}

void ServerCommunicationManager::failBlocks(const std::shared_ptr<QVBaseRequest>& request, const std::shared_ptr<NSError>& error, const QVResponseBlock& failure)
{
    // Built with null data and not parsed, since no reply came.
    auto response = makeResponse(request, Value());
    setUpErrorMessageToResponse(*response, error->code(), error);
    eventFailed(request, response);
    if (failure)
        failure(nullptr, response);
}

std::string ServerCommunicationManager::sendRequestCompleteWithResponseFailureWithResponse(const std::shared_ptr<QVBaseRequest>& request,
    QVResponseBlock complete, QVResponseBlock failure)
{
    return send(request, std::move(complete), std::move(failure));
}

// success gets the whole reply, envelope included, and with a stored reply it can be called twice.
std::string ServerCommunicationManager::sendRequestSuccessFailure(const std::shared_ptr<QVBaseRequest>& request, QVSuccessBlock success, QVErrorBlock failure)
{
    return send(request,
        [success](const std::shared_ptr<NSURLSessionTask>& task, const std::shared_ptr<QVBaseResponse>& response) {
            if (success)
                success(task, response->data());
        },
        [failure](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>& response) {
            // Each way into failure from send has set an NSError: no URL, a bad URL, a session
            // error and invalid data.
            if (failure)
                failure(response->nsError());
        });
}

// complete gets the envelope taken apart. A reply that is not an object arrives as code 0, an
// empty msg and null data, unless its response fails the check.
std::string ServerCommunicationManager::sendRequestCompleteFailure(const std::shared_ptr<QVBaseRequest>& request, QVCompleteBlock complete, QVErrorBlock failure)
{
    return send(request,
        [complete](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>& response) {
            if (!complete)
                return;
            QVReplyEnvelope envelope(response->data());
            complete(envelope.code, envelope.msg, envelope.data);
        },
        [failure](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>& response) {
            if (failure)
                failure(response->nsError());
        });
}

// MARK: - Delegate form

std::string ServerCommunicationManager::sendRequest(const std::shared_ptr<QVBaseRequest>& request)
{
    // The delegate form neither reads nor fills the reply cache, and answers through the request's
    // delegate on the main queue. A null request is dropped without a call.
    if (!request)
        return {};
    std::shared_ptr<QVBaseResponse> unsendable;
    auto prepared = prepare(request, unsendable);
    if (!prepared) {
        postFailure(request, unsendable, false);
        return {};
    }
    if (!prepared->httpRequest) {
        auto error = NSURLErrorMake(NSURLErrorBadURL, *prepared->url);
        auto self = sharedFrom(this);
        asyncBlock([self, request, error] { self->failDelegate(request, error); });
        return prepared->requestId;
    }
    auto self = sharedFrom(this);
    auto requestId = prepared->requestId;
    auto session = requestSession();
    auto task = session->dataTaskWithRequest(std::move(*prepared->httpRequest),
        [self, request, requestId](std::optional<Data> data, std::shared_ptr<NSHTTPURLResponse>, std::shared_ptr<NSError> error) {
            // Under way until the reply is handed on to the main queue.
            if (error) {
                self->asyncBlock([self, request, requestId, error] {
                    self->failDelegate(request, error);
                    self->removeTaskForRequestId(requestId);
                });
                return;
            }
            // The capture parses the body here, on the session's queue, so that a large reply does
            // not hold up the serial isolation queue. Only the sorting waits its turn there.
            self->asyncBlock([self, request, requestId, json = QVReplyEnvelope::parse(data)] {
                self->replyDelegate(request, json);
                self->removeTaskForRequestId(requestId);
            });
        });
    cacheTask(task, requestId);
    task->resume();
    return requestId;
}

// Stricter than the block form: onRequestSuccess needs a ret of success and a passed check.
// Another ret, such as a parse exception, goes to onRequestFail.
void ServerCommunicationManager::replyDelegate(const std::shared_ptr<QVBaseRequest>& request, const Value& json)
{
    auto response = responseFromRequest(request, json);
    if (response->ret() == QVResponseRetSuccess) {
        if (response->checkParsingVadility()) {
            response->setError(nullptr);
            auto self = sharedFrom(this);
            dispatch_async(m_callbackQueue, [self, request, response] {
                self->eventSucceed(request, response);
                // The delegate is read when the block runs, so one that was changed or cleared in
                // the meantime is respected.
                if (auto delegate = request->delegate())
                    delegate->onRequestSuccess(response);
            });
            return;
        }
        // Changes ret to invalid data, by which tellDelegate knows to have the observer's
        // invalid-data call made too.
        markInvalidData(*response);
    }
    tellDelegate(request, response);
}

// A failed reply: an error record of type 6, then onRequestFail on the main queue.
void ServerCommunicationManager::tellDelegate(const std::shared_ptr<QVBaseRequest>& request, const std::shared_ptr<QVBaseResponse>& response)
{
    // An ignored response gets no error record but is still passed on as a failure. An error
    // record already there, such as the one for a missing response class, keeps its other fields
    // and has its type overwritten.
    if (response->ret() != QVResponseRetIgnored) {
        if (response->error())
            response->error()->setServerErrorType(QVServerErrorType::ServerFailure);
        else
            response->setError(BaseNetworkError::errorWithHttpStatusCode(response->statusCode(), response->ret(), response->errcode(),
                QVServerErrorType::ServerFailure, response->msg()));
    }
    postFailure(request, response, response->ret() == QVResponseRetInvalidData);
}

void ServerCommunicationManager::failDelegate(const std::shared_ptr<QVBaseRequest>& request, const std::shared_ptr<NSError>& error)
{
    auto response = makeResponse(request, Value());
    setUpErrorMessageToResponse(*response, error->code(), error);
    // With no delegate nothing is posted, which leaves out the observer's failure call as well;
    // the log line has been written by then.
    if (request->delegate())
        postFailure(request, response, false);
}

// Posts one block, so the order is fixed: the observer hears of invalid data, then of the failure,
// and the delegate comes last.
void ServerCommunicationManager::postFailure(const std::shared_ptr<QVBaseRequest>& request, const std::shared_ptr<QVBaseResponse>& response, bool invalid)
{
    auto self = sharedFrom(this);
    dispatch_async(m_callbackQueue, [self, request, response, invalid] {
        if (invalid)
            self->eventInvalid(response);
        self->eventFailed(request, response);
        if (auto delegate = request->delegate())
            delegate->onRequestFail(response);
    });
}
