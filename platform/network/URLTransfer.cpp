#include "network/URLTransfer.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <mutex>
#include <tuple>
#include <unordered_set>

namespace {

std::atomic<std::size_t> s_underWay { 0 };

std::string trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return std::string(text);
}

bool isHTTPS(std::string_view url)
{
    constexpr std::string_view scheme = "https:";
    return url.size() >= scheme.size()
        && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The sockets of libcurl's connections, so that the one a request is about to go out on can be
// found by its ports: libcurl names a reused connection's socket only once the transfer ends.
struct ConnectionSockets {
    std::mutex mutex;
    std::unordered_set<curl_socket_t> open;
};

ConnectionSockets& connectionSockets()
{
    static auto* sockets = new ConnectionSockets;
    return *sockets;
}

int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

curl_socket_t socketBetween(int localPort, int remotePort)
{
    auto& sockets = connectionSockets();
    std::lock_guard lock(sockets.mutex);
    for (auto socket : sockets.open) {
        sockaddr_storage local {}, remote {};
        socklen_t localLength = sizeof local, remoteLength = sizeof remote;
        if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &localLength) == 0 && portOf(local) == localPort
            && getpeername(socket, reinterpret_cast<sockaddr*>(&remote), &remoteLength) == 0 && portOf(remote) == remotePort)
            return socket;
    }
    return CURL_SOCKET_BAD;
}

// libcurl makes a socket for a new connection, never for one it reuses.
int noteNewConnection(void* connectedAnew, curl_socket_t socket, curlsocktype purpose)
{
    if (purpose == CURLSOCKTYPE_IPCXN) {
        *static_cast<bool*>(connectedAnew) = true;
        auto& sockets = connectionSockets();
        std::lock_guard lock(sockets.mutex);
        sockets.open.insert(socket);
    }
    return CURL_SOCKOPT_OK;
}

int closeConnectionSocket(void*, curl_socket_t socket)
{
    {
        auto& sockets = connectionSockets();
        std::lock_guard lock(sockets.mutex);
        sockets.open.erase(socket);
    }
    return ::close(socket);
}

} // namespace

URLTransfer::URLTransfer(Request request, Callbacks callbacks)
    : m_request(std::move(request))
    , m_callbacks(std::move(callbacks))
    , m_started(std::chrono::steady_clock::now())
    , m_lastActivity(m_started)
{
    ++s_underWay;
}

URLTransfer::~URLTransfer()
{
    if (!m_completed)
        --s_underWay;
    if (m_handle)
        curl_easy_cleanup(m_handle);
    curl_slist_free_all(m_headerList);
    if (m_bodyFile)
        std::fclose(m_bodyFile);
}

std::optional<int> URLTransfer::prepare()
{
    m_handle = curl_easy_init();
    if (!m_handle)
        return CURLE_FAILED_INIT;
    auto* h = m_handle;
    curl_easy_setopt(h, CURLOPT_URL, m_request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never leads a request from HTTPS down to plain HTTP, where its body could be read.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, isHTTPS(m_request.url) ? "https" : "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Certificate checks are always on; only the authorities to trust can change.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_request.trustedCAFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, m_request.trustedCAFile.c_str());
    auto timeoutMs = static_cast<long>(std::clamp(m_request.timeoutSeconds * 1000.0, 1.0, 1.0e9));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);

    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &URLTransfer::onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &URLTransfer::onWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &URLTransfer::onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    // A request that may not be sent twice fails when its reused connection turns out dead, so
    // connections are not reused once idle as long as servers commonly keep them (5 s and more).
    curl_easy_setopt(h, CURLOPT_MAXAGE_CONN, 4L);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &URLTransfer::onPrerequest);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, &noteNewConnection);
    curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &m_connectedAnew);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, &closeConnectionSocket);

    if (auto* bytes = std::get_if<std::shared_ptr<const Data>>(&m_request.body)) {
        m_bodySize = static_cast<std::int64_t>((*bytes)->length());
    } else if (auto* path = std::get_if<std::string>(&m_request.body)) {
        m_bodyFile = std::fopen(path->c_str(), "rb");
        if (!m_bodyFile || std::fseek(m_bodyFile, 0, SEEK_END) != 0)
            return CURLE_READ_ERROR;
        m_bodySize = std::ftell(m_bodyFile);
        std::rewind(m_bodyFile);
    }
    auto& method = m_request.method;
    bool hasBody = !std::holds_alternative<std::monostate>(m_request.body);
    if (hasBody) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_bodySize));
        if (auto* bytes = std::get_if<std::shared_ptr<const Data>>(&m_request.body)) {
            // Bytes in memory go with the headers, a small body in the same packet, and again
            // after a redirect; the request keeps them until the transfer ends.
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, (*bytes)->length() ? reinterpret_cast<const char*>((*bytes)->bytes()) : "");
        } else {
            curl_easy_setopt(h, CURLOPT_READFUNCTION, &URLTransfer::onRead);
            curl_easy_setopt(h, CURLOPT_READDATA, this);
        }
        if (method != "POST")
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    for (auto& [name, value] : m_request.headers.fields()) {
        auto line = value.empty() ? name + ";" : name + ": " + value;
        m_headerList = curl_slist_append(m_headerList, line.c_str());
    }
    // Waiting for "100 Continue" before every larger body only costs a round trip.
    if (hasBody && !m_request.headers.value("Expect"))
        m_headerList = curl_slist_append(m_headerList, "Expect:");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, m_headerList);
    curl_easy_setopt(h, CURLOPT_PRIVATE, this);
    m_started = std::chrono::steady_clock::now();
    touch();
    return std::nullopt;
}

std::chrono::steady_clock::time_point URLTransfer::deadline() const
{
    auto replyBytes = m_expectedLength >= 0 ? m_expectedLength : m_request.unannouncedReplyBytes;
    if (m_request.maximumReplyBytes >= 0)
        replyBytes = std::min(replyBytes, m_request.maximumReplyBytes);
    double rate = static_cast<double>(std::max<std::int64_t>(m_request.minimumBytesPerSecond, 1));
    double seconds = m_request.resourceSeconds + static_cast<double>(m_bodySize + replyBytes) / rate;
    return m_started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

bool URLTransfer::hasRunTooLong(std::chrono::steady_clock::time_point now) const
{
    return now - m_lastActivity > std::chrono::duration<double>(m_request.timeoutSeconds) || now > deadline();
}

void URLTransfer::refuse(Outcome outcome, int curlCode)
{
    if (!m_refusal)
        m_refusal = std::make_pair(outcome, curlCode);
}

void URLTransfer::complete(Outcome outcome, int curlCode)
{
    if (m_completed)
        return;
    m_completed = true;
    // A refusal of ours ends libcurl's transfer with a code that only says a callback stopped it.
    if (m_refusal && outcome != Outcome::Cancelled)
        std::tie(outcome, curlCode) = *m_refusal;
    Result result;
    result.outcome = outcome;
    result.curlCode = curlCode;
    result.statusCode = m_statusCode;
    result.httpVersion = m_httpVersion;
    result.headers = m_responseHeaders;
    result.effectiveURL = currentURL();
    if (m_callbacks.completed)
        m_callbacks.completed(std::move(result));
    // Only now: whoever waits for the transfer has been told.
    --s_underWay;
}

std::string URLTransfer::currentURL() const
{
    char* effective = nullptr;
    if (m_handle && curl_easy_getinfo(m_handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        return effective;
    return m_request.url;
}

std::size_t URLTransfer::underWayCount()
{
    return s_underWay;
}

std::size_t URLTransfer::onHeader(char* buffer, std::size_t size, std::size_t count, void* self)
{
    auto& transfer = *static_cast<URLTransfer*>(self);
    std::string_view line(buffer, size * count);
    transfer.touch();
    if (line.starts_with("HTTP/")) {
        transfer.m_awaitingAnswer = false;
        transfer.m_responseHeaders = {};
        auto space = line.find(' ');
        transfer.m_httpVersion = std::string(line.substr(0, space));
        long status = 0;
        if (space != std::string_view::npos) {
            auto code = line.substr(space + 1);
            std::from_chars(code.data(), code.data() + code.size(), status);
        }
        transfer.m_statusCode = status;
    } else if (line == "\r\n" || line == "\n") {
        if (transfer.m_statusCode >= 200) {
            transfer.m_expectedLength = -1;
            if (auto length = transfer.m_responseHeaders.value("Content-Length")) {
                std::int64_t value = -1;
                if (std::from_chars(length->data(), length->data() + length->size(), value).ec == std::errc())
                    transfer.m_expectedLength = value;
            }
            if (transfer.m_responseHeaders.value("Content-Encoding"))
                transfer.m_expectedLength = -1; // the length is of the encoded bytes
            auto cap = transfer.m_request.maximumReplyBytes;
            if (cap >= 0 && transfer.m_expectedLength > cap) {
                transfer.refuse(Outcome::TooLarge, CURLE_FILESIZE_EXCEEDED);
                return 0;
            }
            if (transfer.m_callbacks.headers)
                transfer.m_callbacks.headers(transfer.m_statusCode, transfer.currentURL(), transfer.m_responseHeaders);
        }
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        transfer.m_responseHeaders.append(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
    return size * count;
}

std::size_t URLTransfer::onWrite(char* buffer, std::size_t size, std::size_t count, void* self)
{
    auto& transfer = *static_cast<URLTransfer*>(self);
    auto length = size * count;
    transfer.touch();
    transfer.m_received += static_cast<std::int64_t>(length);
    if (auto cap = transfer.m_request.maximumReplyBytes; cap >= 0 && transfer.m_received > cap) {
        transfer.refuse(Outcome::TooLarge, CURLE_FILESIZE_EXCEEDED);
        return 0;
    }
    if (transfer.m_callbacks.received && !transfer.m_callbacks.received(buffer, length, transfer.m_received, transfer.m_expectedLength))
        return 0;
    return length;
}

std::size_t URLTransfer::onRead(char* buffer, std::size_t size, std::size_t count, void* self)
{
    auto& transfer = *static_cast<URLTransfer*>(self);
    transfer.touch();
    auto read = std::fread(buffer, 1, size * count, transfer.m_bodyFile);
    if (read == 0 && std::ferror(transfer.m_bodyFile))
        return CURL_READFUNC_ABORT;
    return read;
}

int URLTransfer::onProgress(void* self, std::int64_t, std::int64_t, std::int64_t, std::int64_t uploaded)
{
    auto& transfer = *static_cast<URLTransfer*>(self);
    if (uploaded > transfer.m_reportedSent) {
        transfer.touch();
        auto bytes = uploaded - transfer.m_reportedSent;
        transfer.m_reportedSent = uploaded;
        if (transfer.m_callbacks.sent)
            transfer.m_callbacks.sent(bytes, uploaded, transfer.m_bodySize);
    }
    return 0;
}

// Called before each request goes out, on a new or a reused connection. A second call with no
// answer in between is libcurl sending the request again because the reused connection died.
int URLTransfer::onPrerequest(void* self, char*, char*, int remotePort, int localPort)
{
    auto& transfer = *static_cast<URLTransfer*>(self);
    bool reused = !transfer.m_connectedAnew;
    transfer.m_connectedAnew = false;
    if (transfer.m_awaitingAnswer && !transfer.m_request.mayResend) {
        transfer.refuse(Outcome::Failed, CURLE_GOT_NOTHING);
        return CURL_PREREQFUNC_ABORT;
    }
    // Whatever waits on an idle connection answers none of our requests (a late or an extra
    // answer): read as the answer to this one, it would be taken for it. Before anything of
    // this transfer went out it starts again on a new connection; later it fails.
    if (reused && transfer.connectionHasBytesWaiting(localPort, remotePort)) {
        if (transfer.m_requestsMade == 0)
            transfer.m_restartOnNewConnection = true;
        else
            transfer.refuse(Outcome::Failed, CURLE_RECV_ERROR);
        return CURL_PREREQFUNC_ABORT;
    }
    ++transfer.m_requestsMade;
    transfer.m_awaitingAnswer = true;
    return CURL_PREREQFUNC_OK;
}

bool URLTransfer::connectionHasBytesWaiting(int localPort, int remotePort) const
{
    // HTTP/2 frames its answers by stream and sends frames of its own on idle connections.
    curl_tlssessioninfo* tls = nullptr;
    if (curl_easy_getinfo(m_handle, CURLINFO_TLS_SSL_PTR, &tls) == CURLE_OK && tls && tls->backend == CURLSSLBACKEND_OPENSSL && tls->internals) {
        const unsigned char* protocol = nullptr;
        unsigned int length = 0;
        SSL_get0_alpn_selected(static_cast<SSL*>(tls->internals), &protocol, &length);
        if (std::string_view(reinterpret_cast<const char*>(protocol), protocol ? length : 0) == "h2")
            return false;
    }
    pollfd waiting { socketBetween(localPort, remotePort), POLLIN, 0 };
    return waiting.fd != CURL_SOCKET_BAD && ::poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN);
}

bool URLTransfer::takeRestartOnNewConnection()
{
    if (!m_restartOnNewConnection)
        return false;
    m_restartOnNewConnection = false;
    m_refusal.reset();
    m_awaitingAnswer = false;
    m_connectedAnew = false;
    curl_easy_setopt(m_handle, CURLOPT_FRESH_CONNECT, 1L);
    return true;
}
