#pragma once

#include "foundation/Data.h"
#include "network/HTTPHeaderFields.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

typedef void CURL;
struct curl_slist;

// One HTTP exchange on a libcurl easy handle. The session engine drives it on its thread and
// every callback below runs there.
class URLTransfer {
public:
    // Bytes, shared with the request they came from and never changed, or the path of a file.
    using Body = std::variant<std::monostate, std::shared_ptr<const Data>, std::string>;

    struct Request {
        std::string url;
        std::string method;
        HTTPHeaderFields headers;
        Body body;
        double timeoutSeconds { 60 };                           // longest wait without progress
        // The total limit: resourceSeconds plus the bytes to move at minimumBytesPerSecond.
        // Bytes to move: the body, and the reply's announced length, or unannouncedReplyBytes.
        double resourceSeconds { 60 };
        std::int64_t minimumBytesPerSecond { 16 * 1024 };
        std::int64_t unannouncedReplyBytes { 0 };
        std::int64_t maximumReplyBytes { -1 }; // -1: no cap on the final reply's body
        // Whether libcurl may send the request again on its own when a reused connection
        // turned out dead before any answer: only a request that can safely arrive twice.
        bool mayResend { true };
        std::string trustedCAFile;                               // empty: the system's authorities
    };

    // TooLarge: the reply passed maximumReplyBytes (or announced a length beyond it).
    enum class Outcome { Finished, Failed, Cancelled, TimedOut, TooLarge };

    struct Result {
        Outcome outcome { Outcome::Failed };
        int curlCode { 0 };
        std::string effectiveURL;
        long statusCode { 0 };
        std::string httpVersion;
        HTTPHeaderFields headers; // of the last response
    };

    struct Callbacks {
        // Body bytes handed to the connection: this time, in all, and the body's size.
        std::function<void(std::int64_t bytes, std::int64_t total, std::int64_t expected)> sent;
        // Each response's header block as it ends (redirects included), with the URL it answered.
        std::function<void(long statusCode, const std::string& url, const HTTPHeaderFields& headers)> headers;
        // Body bytes of the final response; false stops the transfer as failed.
        std::function<bool(const char* bytes, std::size_t length, std::int64_t total, std::int64_t expected)> received;
        std::function<void(Result)> completed;
    };

    URLTransfer(Request request, Callbacks callbacks);
    ~URLTransfer();
    URLTransfer(const URLTransfer&) = delete;
    URLTransfer& operator=(const URLTransfer&) = delete;

    // Makes the easy handle; nullopt and a libcurl code when the request cannot be set up.
    std::optional<int> prepare();
    CURL* handle() const { return m_handle; }
    const std::string& url() const { return m_request.url; }

    // True when nothing moved for longer than the time-out, or the transfer is past its
    // total limit.
    bool hasRunTooLong(std::chrono::steady_clock::time_point now) const;
    // Reports the end once; later calls do nothing.
    void complete(Outcome outcome, int curlCode);
    // True once when the transfer stopped before sending anything because the connection it
    // was given had bytes waiting; it is then ready to be started again on a new connection.
    bool takeRestartOnNewConnection();

    // Transfers of the process made and not yet ended. Any thread.
    static std::size_t underWayCount();

private:
    static std::size_t onHeader(char* buffer, std::size_t size, std::size_t count, void* self);
    static std::size_t onWrite(char* buffer, std::size_t size, std::size_t count, void* self);
    static std::size_t onRead(char* buffer, std::size_t size, std::size_t count, void* self);
    static int onProgress(void* self, std::int64_t downloadTotal, std::int64_t downloaded, std::int64_t uploadTotal, std::int64_t uploaded);
    static int onPrerequest(void* self, char* remoteAddress, char* localAddress, int remotePort, int localPort);
    // Whether the connection about to carry a request has bytes waiting that nobody asked for.
    bool connectionHasBytesWaiting(int localPort, int remotePort) const;
    void touch() { m_lastActivity = std::chrono::steady_clock::now(); }
    // The URL of the request under way: after a redirect, the one it led to.
    std::string currentURL() const;
    std::chrono::steady_clock::time_point deadline() const;
    // Stops the transfer with this outcome once the callback that decided it returns.
    void refuse(Outcome outcome, int curlCode);

    Request m_request;
    Callbacks m_callbacks;
    CURL* m_handle { nullptr };
    curl_slist* m_headerList { nullptr };
    std::FILE* m_bodyFile { nullptr };
    std::int64_t m_bodySize { 0 };
    std::int64_t m_reportedSent { 0 };
    long m_statusCode { 0 };
    std::string m_httpVersion;
    HTTPHeaderFields m_responseHeaders;
    std::int64_t m_expectedLength { -1 };
    std::int64_t m_received { 0 };
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_lastActivity;
    bool m_awaitingAnswer { false }; // a request went out and no status line came back yet
    bool m_connectedAnew { false };  // a new connection was made for the request about to go
    int m_requestsMade { 0 };
    bool m_restartOnNewConnection { false };
    std::optional<std::pair<Outcome, int>> m_refusal;
    bool m_completed { false };
};
