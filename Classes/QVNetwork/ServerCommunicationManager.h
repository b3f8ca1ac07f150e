#pragma once

#include "QVNetwork/ServerCommunicationProtocol.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/NSNotification.h"
#include "network/NSMutableURLRequest.h"
#include "network/NSURLSessionConfiguration.h"
#include "network/NSURLSessionDelegate.h"
#include "runtime/NSObject.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class NSURLSession;
class QVReachability;

// The one server client of the process: signs a request, sends it as JSON over HTTPS, makes
// the reply into the response class the request map names, decides success or failure and
// calls back through blocks or the request's delegate. Uploads, downloads, the reply cache and
// the reachability monitor hang off it. Created on first use, never destroyed.
class ServerCommunicationManager : public NSObject, public ServerCommunicationProtocol, public NSURLSessionDelegate {
public:
    static constexpr const char* kNetworkingStatusChangeNotification = "QVNetworkingStatusChangeNotification";
    static constexpr const char* kErrorDomain = "com.qvbluetoothui.ServerCommunicationManager";
    // The description of every transport failure, sends and transfers alike.
    static constexpr const char* kNetworkMessage = "网络异常,请稍后再试";
    // The message of a reply whose data cannot be used (code 10).
    static constexpr const char* kInvalidDataMessage = "数据异常";
    static constexpr double kTimeoutInterval = 30;

    static std::shared_ptr<ServerCommunicationManager> GetServerCommunication();

    std::string sendRequest(const std::shared_ptr<QVBaseRequest>& request) override;
    std::string sendRequestSuccessFailure(const std::shared_ptr<QVBaseRequest>& request, QVSuccessBlock success, QVErrorBlock failure) override;
    std::string sendRequestCompleteFailure(const std::shared_ptr<QVBaseRequest>& request, QVCompleteBlock complete, QVErrorBlock failure) override;
    std::string sendRequestCompleteWithResponseFailureWithResponse(const std::shared_ptr<QVBaseRequest>& request,
        QVResponseBlock complete, QVResponseBlock failure) override;

    std::string uploadFileWithUrl(const std::string& url, const Value& param, const Data& uploadedData, const std::string& fileName,
        QVProgressBlock progress, QVCompleteBlock success, QVErrorBlock failure) override;
    std::string uploadFileWithRequest(const std::shared_ptr<QVBaseRequest>& request, const Data& uploadedData, const std::string& fileName,
        QVProgressBlock progress, QVCompleteBlock success, QVTaskErrorBlock failure) override;
    std::string downloadWithUrl(const std::string& url, const std::optional<std::string>& saveFilePath, QVProgressBlock progress,
        QVFileSuccessBlock success, QVErrorBlock failure) override;
    std::string uploadWithRequest(const std::shared_ptr<QVBaseRequest>& request, QVProgressBlock progress, QVResponseBlock completed) override;
    std::string downloadWithRequest(const std::shared_ptr<QVBaseRequest>& request, const std::optional<std::string>& saveFilePath,
        QVProgressBlock progress, QVResponseBlock completed) override;

    void cancelRequestWithRequestId(const std::string& requestId) override;
    void setProtocolSimulatorAvailable(bool available) override { m_isProtocolSimulatorAvailable = available; }
    bool isProtocolSimulatorAvailable() const override { return m_isProtocolSimulatorAvailable; }
    std::shared_ptr<ProtocolSimulator> getProtocolSimulator() override;
    void setCustomRequestHeader(const std::map<std::string, std::string>& headers) override;
    void clearCustomRequestHeader() override;
    std::shared_ptr<ServerCommunicationEventsDelegate> eventsDelegate() const override;
    void setEventsDelegate(std::weak_ptr<ServerCommunicationEventsDelegate> delegate) override;

    // The response class the request names, made and parsed from the reply (null when it was
    // not JSON). Without a class: a QVBaseResponse with ret -1 and an error of type 8.
    std::shared_ptr<QVBaseResponse> responseFromRequest(const std::shared_ptr<QVBaseRequest>& request, const Value& responseData);
    // Transport failure: ret -1, the type and message for the status, the platform error.
    static void setUpErrorMessageToResponse(QVBaseResponse& response, long statusCode, const std::shared_ptr<NSError>& error);

    // The configuration requests and transfers are sent with: 30 s time-out, the default
    // trust. Set before requests that should use another.
    NSURLSessionConfiguration sessionConfig() const;
    void setSessionConfig(NSURLSessionConfiguration configuration);
    // Requests and transfers under way; a request stays until its reply has been handed on.
    std::size_t sendedTaskCount() const;

    // Reachability of the server's host, from the client's monitor.
    static bool isReachable();
    static bool isReachableViaWWAN();
    static bool isReachableViaWiFi();
    // A new monitor in place of the current one.
    static void startNetworkMonitoring();
    static void stopNetworkMonitoring();
    // Calls the block once, now, with the current status (0 none, 1 cellular, 2 Wi-Fi).
    static void networkingStatusChange(const std::function<void(int status)>& block);

    void URLSessionTaskDidSendBodyData(NSURLSession&, NSURLSessionTask& task, std::int64_t bytesSent, std::int64_t totalBytesSent,
        std::int64_t totalBytesExpectedToSend) override;
    void URLSessionDownloadTaskDidWriteData(NSURLSession&, NSURLSessionTask& task, std::int64_t bytesWritten, std::int64_t totalBytesWritten,
        std::int64_t totalBytesExpectedToWrite) override;
    void URLSessionTaskDidCompleteWithError(NSURLSession&, NSURLSessionTask& task, const std::shared_ptr<NSError>& error) override;

    ServerCommunicationManager();

private:
    // A signed request: its id, URL text (none when the name has no URL) and HTTP request
    // (none when the URL text is not a URL).
    struct Prepared {
        std::string requestId;
        std::optional<std::string> url;
        std::optional<NSMutableURLRequest> httpRequest;
    };

    void start();
    void addNetworkingStatusChange();
    void reachabilityChanged(const NSNotification& notification);
    std::shared_ptr<QVReachability> reachability() const;

    // Signs the request and builds its HTTP request; nullopt (with the failure made) when the
    // request cannot be sent.
    std::optional<Prepared> prepare(const std::shared_ptr<QVBaseRequest>& request, std::shared_ptr<QVBaseResponse>& failure);
    std::string send(const std::shared_ptr<QVBaseRequest>& request, QVResponseBlock complete, QVResponseBlock failure);
    void replyBlocks(const std::shared_ptr<QVBaseRequest>& request, const std::string& url, const Value& json,
        const QVResponseBlock& complete, const QVResponseBlock& failure);
    void failBlocks(const std::shared_ptr<QVBaseRequest>& request, const std::shared_ptr<NSError>& error, const QVResponseBlock& failure);
    void replyDelegate(const std::shared_ptr<QVBaseRequest>& request, const Value& json);
    void failDelegate(const std::shared_ptr<QVBaseRequest>& request, const std::shared_ptr<NSError>& error);
    void tellDelegate(const std::shared_ptr<QVBaseRequest>& request, const std::shared_ptr<QVBaseResponse>& response);
    void postFailure(const std::shared_ptr<QVBaseRequest>& request, const std::shared_ptr<QVBaseResponse>& response, bool invalid);
    // The response class the request names, unparsed.
    std::shared_ptr<QVBaseResponse> makeResponse(const std::shared_ptr<QVBaseRequest>& request, const Value& responseData);
    // Invalid data: ret 10, status -1, "数据异常".
    static void markInvalidData(QVBaseResponse& response);
    std::shared_ptr<QVBaseResponse> noUrlResponse(const std::shared_ptr<QVBaseRequest>& request);
    void tryParseResponseData(QVBaseResponse& response);

    void eventSucceed(const std::shared_ptr<QVBaseRequest>& request, const std::shared_ptr<QVBaseResponse>& response);
    void eventFailed(const std::shared_ptr<QVBaseRequest>& request, const std::shared_ptr<QVBaseResponse>& response);
    void eventInvalid(const std::shared_ptr<QVBaseResponse>& response);

    // The session of every JSON request, made again when the configuration changes; its
    // replies do not wait on one another.
    std::shared_ptr<NSURLSession> requestSession();
    std::shared_ptr<NSURLSession> uploadDownloadSession();
    // The session kept in `session`, made again with its own queue when the configuration changed.
    std::shared_ptr<NSURLSession> sessionIn(std::shared_ptr<NSURLSession>& session, const char* queueName, long concurrency,
        std::weak_ptr<NSURLSessionDelegate> delegate);
    std::map<std::string, std::string> headerDic() const;
    void cacheTask(const std::shared_ptr<NSURLSessionTask>& task, const std::string& requestId);
    void removeTaskForRequestId(const std::string& requestId);
    void setProgressBlock(unsigned long taskIdentifier, QVProgressBlock progress);
    // Downloads the URL into destination under the request id; done gets the failure, or null
    // once the file is in place. With fileOnly a JSON or HTML answer is no file and is not placed;
    // without it the download is a document of the server's, held to the JSON replies' cap.
    void startDownload(const NSURL& url, const std::string& destination, const std::string& requestId, QVProgressBlock progress,
        bool fileOnly, std::function<void(const std::shared_ptr<NSError>& problem)> done);
    void reportProgress(unsigned long taskIdentifier, std::int64_t done, std::int64_t expected);
    void removeProgressBlock(unsigned long taskIdentifier);
    // An upload's reply made into the request's response and classified like a JSON reply,
    // with the events told; failed is set for a transport failure or invalid data.
    std::shared_ptr<QVBaseResponse> transferResponse(const std::shared_ptr<QVBaseRequest>& request, const std::optional<Data>& data,
        const std::shared_ptr<NSError>& error, bool& failed);
    void asyncBlock(std::function<void()> block);

    dispatch_queue_t m_callbackQueue;
    dispatch_queue_t m_isolationQueue;
    bool m_isProtocolSimulatorAvailable { false };

    mutable std::mutex m_mutex;
    std::weak_ptr<ServerCommunicationEventsDelegate> m_eventsDelegate;
    std::shared_ptr<ProtocolSimulator> m_protoctolSimulator;
    std::optional<NSURLSessionConfiguration> m_sessionConfig;
    std::shared_ptr<NSURLSession> m_requestSession;
    std::shared_ptr<NSURLSession> m_uploadDownloadSession;
    std::map<std::string, std::shared_ptr<NSURLSessionTask>> m_sendedTaskDict;
    std::map<unsigned long, QVProgressBlock> m_uploadProgressBlockDic;
    std::map<std::string, std::string> m_headerDic;
    std::shared_ptr<QVReachability> m_reachability;
};
