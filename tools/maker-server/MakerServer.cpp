/*
 * Runs a local HTTPS server, and a plain HTTP one if asked, that answers an API from stored state
 * and can misbehave on request. Both listeners lead to dispatch, which names a request, takes its
 * fault from the table, serves or spoils the answer and records it; control requests skip faults
 * and records. API routes go on to the account, device and data handlers. Starting opens the store
 * and makes the certificates before listening; stopping sets a shared flag that wakes waiting
 * handlers, shuts the connections and joins the threads. The outer class forwards to Impl.
 */
#include "maker-server/MakerServer.h"

#include "maker-server/AccountApi.h"
#include "maker-server/ControlApi.h"
#include "maker-server/DataApi.h"
#include "maker-server/DataPages.h"
#include "maker-server/DeviceApi.h"
#include "maker-server/Envelope.h"
#include "maker-server/GrowingThreadPool.h"
#include "maker-server/JsonFields.h"
#include "maker-server/MeasurementKind.h"
#include "maker-server/PageIcons.h"
#include "maker-server/ProductCatalogue.h"
#include "maker-server/ProductPictures.h"
#include "maker-server/RequestSignature.h"
#include "maker-server/RouteTable.h"
#include "maker-server/TestCertificateAuthority.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <csignal>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char* kJsonType = "application/json;charset=UTF-8";
constexpr const char* kLogUploadPath = "/logan/upload.json";
constexpr const char* kFirmwarePrefix = "/firmware/";
constexpr int kBadSignature = 4001;
// A stalled handshake holds its connection this long unless the fault gives its own time.
constexpr double kHandshakeStallSeconds = 120;
constexpr std::size_t kStreamPiece = 64 * 1024;
// The start of an envelope whose "data" text the body faults never end, or end late.
constexpr std::string_view kOpenEnvelope = "{\"code\": 200, \"msg\": \"success\", \"data\": \"";
constexpr std::string_view kCloseEnvelope = "\"}";

double secondsNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The query as sent, still percent-encoded: /a?x=1%202 gives x=1%202, and a target without a
// question mark gives an empty text.
std::string rawQueryOf(const std::string& target)
{
    auto mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

// The address holds its port in network byte order. Other families, such as Unix sockets, give -1,
// so forEachConnectedSocket passes them over.
int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// httplib does not hand out its sockets, so they are found among this process's descriptors
// by their ports. Calls visit(fd, localPort, remotePort) for each socket; remotePort is -1 for
// one that is not connected (a listening socket).
template<typename Visit>
void forEachSocket(Visit visit)
{
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return;
    int own = dirfd(folder);
    while (auto* entry = readdir(folder)) {
        int fd = std::atoi(entry->d_name);
        struct stat info {};
        // Skips the descriptor that reads the folder itself, the . and .. entries, and whatever is
        // not a socket. A descriptor closed since the folder was read fails fstat.
        if (fd == own || entry->d_name[0] == '.' || fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        sockaddr_storage local {}, remote {};
        socklen_t localLength = sizeof local, remoteLength = sizeof remote;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0)
            continue;
        bool connected = getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteLength) == 0;
        visit(fd, portOf(local), connected ? portOf(remote) : -1);
    }
    closedir(folder);
}

template<typename Visit>
void forEachConnectedSocket(Visit visit)
{
    forEachSocket([&](int fd, int localPort, int remotePort) {
        if (remotePort >= 0)
            visit(fd, localPort, remotePort);
    });
}

std::string headerValue(const httplib::Request& request, const char* name)
{
    return request.has_header(name) ? request.get_header_value(name) : std::string();
}

// The percent-decoded value of the first cookie of this name, or an empty text. From a=1;
// accessToken=x%2B it passes the first part, drops the space before the second and returns x+.
std::string cookieValue(const httplib::Request& request, std::string_view name)
{
    auto header = headerValue(request, "Cookie");
    std::size_t start = 0;
    while (start < header.size()) {
        auto end = header.find(';', start);
        if (end == std::string::npos)
            end = header.size();
        auto part = std::string_view(header).substr(start, end - start);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        // The = must follow the name directly, so accessTokenOld=1 does not pass for accessToken.
        if (part.starts_with(name) && part.size() > name.size() && part[name.size()] == '=')
            return QueryItems::percentDecode(part.substr(name.size() + 1));
        start = end + 1;
    }
    return {};
}

// Sends HTTP status 200 even for a failure, whose code is inside the JSON; callers wanting another
// status set it after this call. Bytes that are not UTF-8, which may come in with a request's
// path, are replaced, as dump would otherwise throw.
void sendEnvelope(httplib::Response& response, const Envelope& envelope)
{
    response.status = 200;
    response.set_content(envelope.toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJsonType);
}

// httplib adds the connection's addresses to the request headers; they were not sent.
bool isConnectionNote(const std::string& header)
{
    return header == "LOCAL_ADDR" || header == "LOCAL_PORT" || header == "REMOTE_ADDR" || header == "REMOTE_PORT";
}

// Faults after which the client has no whole answer: the connection is closed under it.
bool answersNothing(Fault::Kind kind)
{
    return kind == Fault::Kind::Drop || kind == Fault::Kind::DropReused || kind == Fault::Kind::SlowHeaders;
}

// Faults that let the request be served and then add to its answer.
bool servesAsUsual(Fault::Kind kind)
{
    return kind == Fault::Kind::Delay || kind == Fault::Kind::CookieFlood || kind == Fault::Kind::TrailingReply;
}

// Refuses names that would lead out of the folder they are joined to, such as .. or a/b. A NUL is
// refused because system calls would take the name as ending there.
bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

struct MakerServer::Impl {
    // The API parts share one store, and the control part also gets the recorder, the fault table
    // and a way back to addFirmware. The recorder reads recordFile from options, not from the
    // parameter, which has been moved from by then; this relies on options being the first field.
    explicit Impl(Options serverOptions)
        : options(std::move(serverOptions))
        , recorder(options.recordFile)
        , accountApi(store)
        , deviceApi(store)
        , dataApi(store)
        , control(store, recorder, faults, [this](const MakerFirmware& firmware, const std::string& bytes) { return addFirmware(firmware, bytes); })
    {
    }

    bool start(std::string& error);
    void stop();
    bool listen(httplib::Server& server, int requestedPort, int& port, std::thread& thread, std::string& error);
    void install(httplib::Server& server);
    void dispatch(const httplib::Request& request, httplib::Response& response);
    std::string requestNameFor(const std::string& path) const;
    void serve(const httplib::Request& request, httplib::Response& response, const std::string& rawQuery);
    void serveNamed(const RouteTable::Route& route, const httplib::Request& request, httplib::Response& response, const std::string& rawQuery);
    void serveFirmware(const std::string& fileName, httplib::Response& response);
    void serveLogUpload(const httplib::Request& request, httplib::Response& response);
    void serveRecords(const httplib::Request& request, httplib::Response& response);
    void serveControl(const httplib::Request& request, httplib::Response& response);
    void applyFault(const Fault& fault, httplib::Response& response);
    void floodCookies(httplib::Response& response);
    void trailReply(const Fault& fault, httplib::Response& response);
    void streamFault(const Fault& fault, httplib::Response& response);
    void trickleHeaders(const Fault& fault, const httplib::Request& request);
    // Whether the request's connection has carried one before; marks it as having done so.
    bool arrivedOnUsedConnection(const httplib::Request& request);
    void dropConnection(const httplib::Request& request);
    // Closes the clients' connections that no request is under way on.
    void closeIdleConnections();
    static int stallHandshake(SSL* ssl, int* alert, void* self);
    void waitUnlessStopping(double seconds);
    // Until the gate opens or the server stops.
    void waitForGate(FaultGate& gate);
    void record(const httplib::Request& request, const std::string& rawQuery, double arrival, const std::string& name,
        const httplib::Response& response, const std::optional<Fault>& fault);
    bool addFirmware(const MakerFirmware& firmware, const std::string& bytes);

    std::string httpsUrl() const { return "https://" + options.host + ":" + std::to_string(httpsPort); }
    std::string httpUrl() const { return http ? "http://" + options.host + ":" + std::to_string(httpPort) : std::string(); }

    // Fields are built in this order and destroyed in reverse, so the store, the recorder and the
    // faults outlive the API objects that were given them.
    Options options;
    std::string stateDirectory;
    // Set when start made a temporary folder; stop then deletes the folder with its contents,
    // whereas a folder named in the options is kept.
    bool ownsStateDirectory { false };
    std::string caFile;
    MakerStore store;
    RequestRecorder recorder;
    FaultTable faults;
    AccountApi accountApi;
    DeviceApi deviceApi;
    DataApi dataApi;
    ControlApi control;
    TestCertificateAuthority authority;
    std::unique_ptr<httplib::SSLServer> https;
    std::unique_ptr<httplib::Server> http;
    std::thread httpsThread;
    std::thread httpThread;
    int httpsPort { 0 };
    int httpPort { 0 };
    std::atomic<bool> running { false };
    std::mutex connectionsMutex;
    std::set<std::string> usedConnections;
    std::multiset<int> busyClientPorts; // the clients' ports of requests under way
    std::mutex stopMutex;
    std::condition_variable stopSignal;
    // Guarded by stopMutex; the waits and the trickled answers look at it to give up.
    bool stopping { false };
};

// Brings the parts up in the order they depend on one another: folder, store, certificates, TLS,
// then the listeners. A failure returns with what was made so far still in place;
// MakerServer::start then calls stop to take it down.
bool MakerServer::Impl::start(std::string& error)
{
    // A client that goes away mid-reply must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::error_code code;
    if (options.stateDirectory.empty()) {
        // mkdtemp writes the real name over the six X in place, so pattern holds the folder's path
        // afterwards.
        std::string pattern = (fs::temp_directory_path(code) / "maker-server-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a temporary state folder";
            return false;
        }
        stateDirectory = pattern;
        ownsStateDirectory = true;
    } else {
        stateDirectory = options.stateDirectory;
    }
    fs::create_directories(fs::path(stateDirectory) / "firmware", code);
    fs::create_directories(fs::path(stateDirectory) / "logs", code);
    if (!store.open((fs::path(stateDirectory) / "maker.sqlite").string())) {
        error = "cannot open the state database in " + stateDirectory;
        return false;
    }
    // A state folder used before may already have this tenant; its stored record is then left as
    // it is.
    if (!store.tenantByAppKey(options.tenant.appKey))
        store.putTenant(options.tenant);

    caFile = (fs::path(stateDirectory) / "ca.pem").string();
    if (!authority.generate() || !authority.writeCaFile(caFile)) {
        error = "cannot make the test certificates";
        return false;
    }
    https = std::make_unique<httplib::SSLServer>(authority.serverCertificate(), authority.serverKey());
    if (!https->is_valid()) {
        error = "cannot set up TLS";
        return false;
    }
    // The handshake callback and the observer go in before listen, so that the first connection
    // already meets them.
    SSL_CTX_set_client_hello_cb(https->ssl_context(), &Impl::stallHandshake, this);
    faults.setHandshakeStallObserver([this] { closeIdleConnections(); });
    install(*https);
    if (!listen(*https, options.httpsPort, httpsPort, httpsThread, error))
        return false;
    // A negative port means no plain HTTP server; zero lets the system choose a port.
    if (options.httpPort >= 0) {
        http = std::make_unique<httplib::Server>();
        install(*http);
        if (!listen(*http, options.httpPort, httpPort, httpThread, error))
            return false;
    }
    running = true;
    return true;
}

// Binds, then runs the accept loop on its own thread. A requested port of 0 takes a free one, and
// the outcome is left in port, from which the URLs are built.
bool MakerServer::Impl::listen(httplib::Server& server, int requestedPort, int& port, std::thread& thread, std::string& error)
{
    port = requestedPort > 0 ? (server.bind_to_port(options.host, requestedPort) ? requestedPort : -1) : server.bind_to_any_port(options.host);
    if (port <= 0) {
        error = "cannot listen on " + options.host + (requestedPort > 0 ? ":" + std::to_string(requestedPort) : std::string());
        return false;
    }
    // The library listens with a backlog of five: in a burst of new connections the kernel
    // drops the later ones' SYNs and the clients retry a second later.
    forEachSocket([port](int fd, int localPort, int remotePort) {
        // Calling listen again on a listening socket changes its backlog. The port and
        // SO_ACCEPTCONN pick this server's listener out of all the sockets of the process.
        int accepting = 0;
        socklen_t length = sizeof accepting;
        if (localPort == port && remotePort < 0 && getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &length) == 0 && accepting)
            ::listen(fd, SOMAXCONN);
    });
    thread = std::thread([&server] { server.listen_after_bind(); });
    // Gives the loop at most 500 sleeps of 2 ms, about a second, to report itself running, so that
    // callers normally find the server serving.
    for (int i = 0; i < 500 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
}

void MakerServer::Impl::install(httplib::Server& server)
{
    // The library takes ownership of the pool. A connection keeps its thread for as long as it is
    // served, so at most 32 are served at a time on each server, and a held or endless answer uses
    // up one of them.
    server.new_task_queue = [] { return new GrowingThreadPool(32); };
    server.set_keep_alive_timeout(5);
    // A connection serves many requests, as common servers let it (the library closes it
    // after five).
    server.set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes; without this each reply waits for an ACK.
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(std::size_t { 256 } << 20);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { dispatch(request, response); };
    // The pattern leaves routing to serve, so that requests for unknown paths are recorded too.
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
}

// Ends the handlers first and the threads after them: the flag wakes the waits, the shut sockets
// end reads and writes, and then the joins can finish. The servers are reset after the joins
// because their threads hold references to them.
void MakerServer::Impl::stop()
{
    // A stalled handshake set from now on must not sweep the connections of servers that are being
    // taken down.
    faults.setHandshakeStallObserver(nullptr);
    {
        // Set under the mutex, or a handler between checking the flag and starting to wait could
        // miss the notification.
        std::lock_guard lock(stopMutex);
        stopping = true;
    }
    stopSignal.notify_all();
    if (https)
        https->stop();
    if (http)
        http->stop();
    // Idle keep-alive connections would hold the worker threads until they time out.
    forEachConnectedSocket([this](int fd, int localPort, int) {
        // The local port picks the server's end of a connection. A client in the same process has
        // this port as its remote one and is left alone.
        if (localPort == httpsPort || (http && localPort == httpPort))
            shutdown(fd, SHUT_RDWR);
    });
    if (httpsThread.joinable())
        httpsThread.join();
    if (httpThread.joinable())
        httpThread.join();
    https.reset();
    http.reset();
    running = false;
    if (ownsStateDirectory) {
        std::error_code ignored;
        fs::remove_all(stateDirectory, ignored);
        ownsStateDirectory = false;
    }
}

// Returns after the time or as soon as the server stops, without telling which; callers that must
// not go on check stopping themselves.
void MakerServer::Impl::waitUnlessStopping(double seconds)
{
    std::unique_lock lock(stopMutex);
    stopSignal.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
}

void MakerServer::Impl::waitForGate(FaultGate& gate)
{
    // The gate has its own condition variable, which stop does not signal, so the wait is cut into
    // pieces of 50 ms and the flag is looked at between them.
    static constexpr double kStopCheck = 0.05;
    while (!gate.waitFor(kStopCheck)) {
        std::lock_guard lock(stopMutex);
        if (stopping)
            return;
    }
}

// Gives the name a request goes by in the fault table and the records. API routes come first, then
// the fixed paths and prefixes. An unknown path gives an empty name, for which dispatch takes no
// fault, so a path added to serve needs its name here before a fault can hit it.
std::string MakerServer::Impl::requestNameFor(const std::string& path) const
{
    if (auto* route = RouteTable::byPath(path))
        return std::string(route->name);
    if (DataPages::match(path) || path == DataPages::kWarmUpPath)
        return "DataPage";
    if (path == DataPages::kRecordsPath)
        return "PageRecords";
    if (path == kLogUploadPath)
        return "LoganUpload";
    if (path.starts_with(PageIcons::kPrefix))
        return "PageIcon";
    if (path.starts_with(ProductCatalogue::kPicturePrefix) || path.starts_with(ProductCatalogue::kWatchFacePrefix))
        return "ProductPicture";
    if (path.starts_with(kFirmwarePrefix))
        return "FirmwareDownload";
    return {};
}

// Carries one request through: its fault is taken once and waited out, then either replaces the
// answer or lets it be served and adds to it. The library sends the response after this returns,
// so a client that holds an ordinary answer can count on the request having been recorded.
void MakerServer::Impl::dispatch(const httplib::Request& request, httplib::Response& response)
{
    double arrival = secondsNow();
    auto rawQuery = rawQueryOf(request.target);
    // Asked once per request, since asking also marks the connection as used; control requests
    // mark it too.
    bool usedConnection = arrivedOnUsedConnection(request);
    {
        std::lock_guard lock(connectionsMutex);
        // Noted before the branch, so that control requests count as busy too: a stalled handshake
        // set from within one then closes the idle connections but not the one that must carry its
        // answer.
        busyClientPorts.insert(request.remote_port);
    }
    if (request.path.starts_with(kControlPrefix)) {
        serveControl(request, response);
    } else {
        auto name = requestNameFor(request.path);
        auto fault = name.empty() ? std::nullopt : faults.take(name, usedConnection);
        // The delay comes first and the gate after it, both before serving, so a held request has
        // not yet changed the store.
        if (fault && fault->delaySeconds > 0)
            waitUnlessStopping(fault->delaySeconds);
        if (fault && fault->gate)
            waitForGate(*fault->gate);
        if (fault && !servesAsUsual(fault->kind)) {
            applyFault(*fault, response);
        } else {
            try {
                serve(request, response, rawQuery);
            } catch (const std::exception& exception) {
                // The failure replaces what the handler had begun, and the request still goes on
                // to be recorded.
                sendEnvelope(response, Envelope::failure(500, std::string("server error: ") + exception.what()));
            }
            if (fault && fault->kind == Fault::Kind::CookieFlood)
                floodCookies(response);
            if (fault && fault->kind == Fault::Kind::TrailingReply)
                trailReply(*fault, response);
        }
        // Recorded before the headers trickle, which may last until the server stops, so that a
        // test can see the request meanwhile.
        record(request, rawQuery, arrival, name, response, fault);
        if (fault && fault->kind == Fault::Kind::SlowHeaders)
            trickleHeaders(*fault, request);
        // With the socket shut, the library's own write of the response fails, so the client sees
        // the connection end without that answer.
        if (fault && answersNothing(fault->kind))
            dropConnection(request);
    }
    std::lock_guard lock(connectionsMutex);
    // Erased through an iterator to take out one entry: a connection to each listener can have the
    // same client port, and erasing by value would drop both.
    busyClientPorts.erase(busyClientPorts.find(request.remote_port));
}

bool MakerServer::Impl::arrivedOnUsedConnection(const httplib::Request& request)
{
    auto key = request.remote_addr + ":" + std::to_string(request.remote_port) + ">" + std::to_string(request.local_port);
    std::lock_guard lock(connectionsMutex);
    // insert reports false when the key was there already, which is so from the connection's
    // second request on.
    return !usedConnections.insert(key).second;
}

// Fills the response for the kinds that replace it. The first group changes nothing here: dispatch
// drops or trickles the connection itself, or does not bring the kind to this method at all.
void MakerServer::Impl::applyFault(const Fault& fault, httplib::Response& response)
{
    switch (fault.kind) {
    case Fault::Kind::Delay:
    case Fault::Kind::Drop:
    case Fault::Kind::DropReused:
    case Fault::Kind::SlowHeaders:
    case Fault::Kind::StalledHandshake:
    case Fault::Kind::CookieFlood:
    case Fault::Kind::TrailingReply:
        break;
    case Fault::Kind::SlowBody:
    case Fault::Kind::FastBody:
    case Fault::Kind::HugeBody:
        streamFault(fault, response);
        break;
    case Fault::Kind::Http500:
        response.status = 500;
        response.set_content("Internal Server Error", "text/plain");
        break;
    case Fault::Kind::Code:
        // Without a text of its own, code 1001 goes out with the message fault 1001.
        sendEnvelope(response, Envelope::failure(fault.code, fault.msg.empty() ? "fault " + std::to_string(fault.code) : fault.msg));
        break;
    case Fault::Kind::MalformedJson:
        // Cut off inside data, so the start looks like a success and the parse fails at the end.
        response.set_content("{\"code\": 200, \"msg\": \"success\", \"data\": {", kJsonType);
        break;
    case Fault::Kind::JsonArray:
        response.set_content(nlohmann::json::array({ Envelope::ok().toJson() }).dump(), kJsonType);
        break;
    case Fault::Kind::Reply:
        response.set_content(fault.reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJsonType);
        break;
    case Fault::Kind::EmptyObject:
        response.set_content("{}", kJsonType);
        break;
    case Fault::Kind::Unusable:
        sendEnvelope(response, Envelope::ok("unusable"));
        break;
    }
}

// Cookies of new names, each as large as a session token, so that together they pass what a
// server takes in the Cookie header of a request.
void MakerServer::Impl::floodCookies(httplib::Response& response)
{
    // set_header adds a line without replacing earlier ones of the same name. The values alone
    // come to 1000 times 64, or 64,000 bytes.
    for (int i = 0; i < Fault::kFloodCookies; ++i)
        response.set_header("Set-Cookie", "flood" + std::to_string(i) + "=" + std::string(64, 'f') + "; Path=/");
}

// The answer goes out whole; the same connection then carries, a while later, a second one
// that no request asked for, as a confused server or one in the middle might send.
void MakerServer::Impl::trailReply(const Fault& fault, httplib::Response& response)
{
    static const std::string kBody = R"({"code": 200, "msg": "an answer nobody asked for", "data": "trailing"})";
    static const std::string kTrailing = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(kBody.size()) + "\r\n\r\n" + kBody;
    // The served body is moved into a content provider whose announced length covers the first
    // answer alone, so a client reads the bytes that follow as something outside that answer.
    auto body = std::move(response.body);
    response.body.clear();
    auto type = response.get_header_value("Content-Type");
    // set_content_provider adds a Content-Type of its own, so the old line goes first; otherwise
    // the reply would have two.
    response.headers.erase("Content-Type");
    // Runs after this method has returned, so it holds copies of the body and the fault, and with
    // the fault a share in its gates.
    response.set_content_provider(body.size(), type, [this, body, fault](std::size_t, std::size_t, httplib::DataSink& sink) {
        if (!sink.write(body.data(), body.size()))
            return false;
        waitUnlessStopping(fault.intervalSeconds);
        bool written = sink.write(kTrailing.data(), kTrailing.size());
        // Opened once the second write was tried, even if it failed, so a waiting test is not held
        // up by a client that closed in between.
        if (fault.trailed)
            fault.trailed->open();
        return written;
    });
}

// The body is made as it goes out, so that an endless or a huge one costs the server nothing.
void MakerServer::Impl::streamFault(const Fault& fault, httplib::Response& response)
{
    if (fault.kind == Fault::Kind::HugeBody) {
        // The opening takes 41 bytes and the close 2, so a smaller size is raised to 43. Bytes are
        // worked out from their absolute offset, so the text comes out the same wherever the
        // pieces are cut: at size 100, bytes 0 to 40 are the opening, 41 to 97 are x, and 98 and
        // 99 are the close.
        auto size = std::max(fault.bodyBytes, kOpenEnvelope.size() + kCloseEnvelope.size());
        response.set_content_provider(size, kJsonType, [size](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            // At most 64 KiB is built per call; the library calls again with the new offset until
            // the announced size is reached.
            std::string piece(std::min(length, kStreamPiece), 'x');
            for (std::size_t i = 0; i < piece.size(); ++i) {
                auto at = offset + i;
                if (at < kOpenEnvelope.size())
                    piece[i] = kOpenEnvelope[at];
                else if (at >= size - kCloseEnvelope.size())
                    piece[i] = kCloseEnvelope[at - (size - kCloseEnvelope.size())];
            }
            return sink.write(piece.data(), piece.size());
        });
        return;
    }
    bool slow = fault.kind == Fault::Kind::SlowBody;
    double interval = fault.intervalSeconds;
    // The offset is 0 for the first call, which sends the opening; later calls add x to the
    // unfinished text. Returning false ends the stream.
    response.set_chunked_content_provider(kJsonType, [this, slow, interval](std::size_t offset, httplib::DataSink& sink) {
        if (offset == 0)
            return sink.write(kOpenEnvelope.data(), kOpenEnvelope.size());
        if (slow) {
            waitUnlessStopping(interval);
            std::lock_guard lock(stopMutex);
            if (stopping)
                return false;
        }
        // A fast stream does not look at the flag: it ends when the client goes away or stop shuts
        // the socket, as the write then fails.
        std::string piece(slow ? 1 : kStreamPiece, 'x');
        return sink.write(piece.data(), piece.size());
    });
}

// Writes past the library: a status line, then header lines that never end, until the client
// goes away or the server stops.
void MakerServer::Impl::trickleHeaders(const Fault& fault, const httplib::Request& request)
{
    // Over plain HTTP the socket has to be found by its pair of ports. Over TLS the text goes
    // through the connection's SSL object, since bytes put straight on the socket would not be a
    // TLS record.
    int fd = -1;
    if (!request.ssl) {
        forEachConnectedSocket([&](int socket, int localPort, int remotePort) {
            if (localPort == request.local_port && remotePort == request.remote_port)
                fd = socket;
        });
        if (fd < 0)
            return;
    }
    // The library keeps its connection's TLS state as const; writing on it is what this does.
    auto* ssl = const_cast<SSL*>(request.ssl);
    auto write = [&](const std::string& text) {
        if (ssl)
            return SSL_write(ssl, text.data(), static_cast<int>(text.size())) > 0;
        // A short write counts as a failure too and ends the trickle.
        return send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    };
    // These are the first bytes of the answer, as the library writes its own response after the
    // handler returns, and dispatch has dropped the connection by then.
    if (!write("HTTP/1.1 200 OK\r\n"))
        return;
    for (int line = 0;; ++line) {
        waitUnlessStopping(fault.intervalSeconds);
        {
            std::lock_guard lock(stopMutex);
            if (stopping)
                return;
        }
        if (!write("X-Slow-" + std::to_string(line) + ": still coming\r\n"))
            return;
    }
}

// Shuts the connection down but leaves the descriptor to the library, which closes it. Closing it
// here could free the number for another connection while the library still uses it.
void MakerServer::Impl::dropConnection(const httplib::Request& request)
{
    {
        std::lock_guard lock(connectionsMutex);
        // Forgotten so that a new connection from the same client port counts as unused.
        usedConnections.erase(request.remote_addr + ":" + std::to_string(request.remote_port) + ">" + std::to_string(request.local_port));
    }
    if (request.ssl) {
        shutdown(SSL_get_fd(request.ssl), SHUT_RDWR);
        return;
    }
    forEachConnectedSocket([&](int fd, int localPort, int remotePort) {
        if (localPort == request.local_port && remotePort == request.remote_port)
            shutdown(fd, SHUT_RDWR);
    });
}

void MakerServer::Impl::closeIdleConnections()
{
    std::multiset<int> busy;
    {
        std::lock_guard lock(connectionsMutex);
        // A copy, so that the mutex is not held while the descriptors are walked and shut.
        busy = busyClientPorts;
        usedConnections.clear();
    }
    forEachConnectedSocket([&](int fd, int localPort, int remotePort) {
        if ((localPort == httpsPort || (http && localPort == httpPort)) && !busy.count(remotePort))
            shutdown(fd, SHUT_RDWR);
    });
}

// OpenSSL calls this with the client's hello, inside the handshake on the connection's thread.
int MakerServer::Impl::stallHandshake(SSL*, int* alert, void* self)
{
    // OpenSSL takes a plain function, so the method is static and the object comes through the
    // pointer registered in start.
    auto& impl = *static_cast<Impl*>(self);
    auto stall = impl.faults.takeHandshakeStall();
    if (!stall)
        return SSL_CLIENT_HELLO_SUCCESS;
    auto& [name, fault] = *stall;
    // There is no HTTP request yet, so the entry has empty fields and status 0, under the request
    // name the fault was set for. It is written before the wait, so that a test can see the stall
    // while it lasts.
    impl.recorder.record({ { "time", secondsNow() }, { "method", "" }, { "path", "" }, { "query", "" }, { "headers", nlohmann::json::object() },
        { "body", "" }, { "name", name }, { "status", 0 }, { "handledSeconds", 0 }, { "fault", Fault::kindName(fault.kind) } });
    // Blocks just this connection's thread. Once the wait is over the handshake still fails, with
    // an alert, so the connection carries no request; the client has to make a new one.
    impl.waitUnlessStopping(fault.delaySeconds > 0 ? fault.delaySeconds : kHandshakeStallSeconds);
    *alert = SSL_AD_HANDSHAKE_FAILURE;
    return SSL_CLIENT_HELLO_ERROR;
}

void MakerServer::Impl::record(const httplib::Request& request, const std::string& rawQuery, double arrival, const std::string& name,
    const httplib::Response& response, const std::optional<Fault>& fault)
{
    auto headers = nlohmann::json::object();
    for (auto& [header, value] : request.headers) {
        if (isConnectionNote(header))
            continue;
        // Repeated headers are joined into one text: two X-A lines with the values 1 and 2 are
        // recorded as 1, 2.
        headers[header] = headers.contains(header) ? headers[header].get<std::string>() + ", " + value : value;
    }
    // A negative status means that no handler set one; the library then sends 200, so that is
    // recorded. Faults that leave the client without a whole answer are recorded with 0. A body
    // beyond kMaxBodyText is cut, and bodySize then gives its full length.
    nlohmann::json entry {
        { "time", arrival },
        { "method", request.method },
        { "path", request.path },
        { "query", rawQuery },
        { "headers", headers },
        { "body", request.body.substr(0, RequestRecorder::kMaxBodyText) },
        { "name", name },
        { "status", fault && answersNothing(fault->kind) ? 0 : (response.status < 0 ? 200 : response.status) },
        // How long the server worked on it, so a benchmark can tell the server's share apart.
        { "handledSeconds", secondsNow() - arrival },
    };
    if (request.body.size() > RequestRecorder::kMaxBodyText)
        entry["bodySize"] = request.body.size();
    if (fault)
        entry["fault"] = Fault::kindName(fault->kind);
    recorder.record(entry);
}

// Picks the handler by path, API routes first. The method is part of the later conditions, so a
// POST to a page falls through to the 404 at the end, whereas a wrong method on an API route is
// answered in serveNamed.
void MakerServer::Impl::serve(const httplib::Request& request, httplib::Response& response, const std::string& rawQuery)
{
    auto& path = request.path;
    if (auto* route = RouteTable::byPath(path)) {
        serveNamed(*route, request, response, rawQuery);
    } else if (auto* page = DataPages::match(path); page && request.method == "GET") {
        response.set_content(DataPages::html(*page), "text/html;charset=UTF-8");
    } else if (path == DataPages::kWarmUpPath && request.method == "GET") {
        response.set_content(DataPages::warmUpHtml(), "text/html;charset=UTF-8");
    } else if (path == DataPages::kRecordsPath && request.method == "GET") {
        serveRecords(request, response);
    } else if (path == kLogUploadPath && request.method == "POST") {
        serveLogUpload(request, response);
    } else if (path.starts_with(kFirmwarePrefix) && request.method == "GET") {
        serveFirmware(path.substr(std::string_view(kFirmwarePrefix).size()), response);
    } else if (path == PageIcons::kQRCodePath && request.method == "GET") {
        if (auto code = PageIcons::qrCodePng(request.get_param_value("text"))) {
            response.set_content(*code, "image/png");
        } else {
            sendEnvelope(response, Envelope::failure(400, "no text for a QR code"));
            // Set after sendEnvelope, which puts 200.
            response.status = 400;
        }
    } else if (auto picture = request.method == "GET" ? ProductPictures::png(path) : std::nullopt) {
        response.set_content(*picture, "image/png");
    } else if (auto icon = request.method == "GET" ? PageIcons::png(path) : std::nullopt) {
        response.set_content(*icon, "image/png");
    } else {
        sendEnvelope(response, Envelope::failure(404, "no such path: " + path));
        response.status = 404;
    }
}

// The checks run in a fixed order: method, signature, body, account. A request wrong in several
// ways is answered for the first of them, and no handler runs before the checks that apply to its
// route have passed.
void MakerServer::Impl::serveNamed(const RouteTable::Route& route, const httplib::Request& request, httplib::Response& response, const std::string& rawQuery)
{
    // A file fetch may come as any method: the download ignores the request's own.
    if (request.method != route.method && route.access != RouteTable::Access::Download) {
        sendEnvelope(response, Envelope::failure(405, std::string(route.name) + " takes " + std::string(route.method)));
        response.status = 405;
        return;
    }
    // Answered before the signature check, so a download needs neither a signature nor a token.
    if (route.access == RouteTable::Access::Download) {
        response.set_content(ControlApi::tenantConfiguration(store).dump(2), kJsonType);
        return;
    }
    auto query = QueryItems::parse(rawQuery);
    auto signature = RequestSignature::check(query);
    if (!signature.valid) {
        sendEnvelope(response, Envelope::failure(kBadSignature, "invalid request signature: " + signature.error));
        return;
    }
    // Stays an empty object for a POST without a body and for other methods, so the handlers have
    // an object to read from.
    auto body = nlohmann::json::object();
    if (route.method == "POST" && !request.body.empty()) {
        // With exceptions turned off, malformed text parses to a discarded value, which is not an
        // object, so broken JSON and an array get the same answer.
        body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object()) {
            sendEnvelope(response, Envelope::failure(EnvelopeCode::BadRequest, "the body must be a JSON object"));
            return;
        }
    }
    // Looked up whatever the route's access, but required just for Access::Account; on other
    // routes a handler may be given no account.
    auto account = store.accountByToken(signature.accessToken);
    if (route.access == RouteTable::Access::Account && !account) {
        sendEnvelope(response, Envelope::failure(EnvelopeCode::TokenInvalid, "accessToken is invalid or expired"));
        return;
    }
    ApiRequest api { route, std::move(body), std::move(query), std::move(account), httpsUrl() };
    // An empty result passes the request on to the next handler, and the first envelope is the
    // answer.
    auto envelope = accountApi.handle(api);
    if (!envelope)
        envelope = deviceApi.handle(api);
    if (!envelope)
        envelope = dataApi.handle(api);
    sendEnvelope(response, envelope.value_or(Envelope::failure(404, std::string(route.name) + " has no handler")));
}

void MakerServer::Impl::serveFirmware(const std::string& fileName, httplib::Response& response)
{
    auto path = fs::path(stateDirectory) / "firmware" / fileName;
    std::error_code code;
    // The name comes from the request, so the disk is asked once the name is known to be plain. A
    // missing file is then reported through code, without an exception.
    auto size = isPlainFileName(fileName) ? fs::file_size(path, code) : 0;
    if (!isPlainFileName(fileName) || code) {
        response.status = 404;
        response.set_content("no such firmware file", "text/plain");
        return;
    }
    // Shared with the provider, which runs after this method returns and keeps the file open until
    // the sending is over.
    auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
    response.set_content_provider(static_cast<std::size_t>(size), "application/octet-stream",
        [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            std::vector<char> buffer(std::min<std::size_t>(length, 64 * 1024));
            // A read that hit the end leaves the failure bit set, which would make the next seek
            // fail.
            file->clear();
            file->seekg(static_cast<std::streamoff>(offset));
            file->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            auto count = static_cast<std::size_t>(file->gcount());
            // Reading nothing, as when the file has become shorter since its size was taken, ends
            // the transfer.
            return count > 0 && sink.write(buffer.data(), count);
        });
}

void MakerServer::Impl::serveLogUpload(const httplib::Request& request, httplib::Response& response)
{
    if (request.body.empty()) {
        sendEnvelope(response, Envelope::failure(EnvelopeCode::BadRequest, "the log is empty"));
        return;
    }
    // Takes a value from the query or, if it is not there, from the header of the same name;
    // missing in both gives an empty text.
    auto field = [&](const char* name) {
        auto query = QueryItems::parse(rawQueryOf(request.target));
        auto value = query.value(name);
        return value ? *value : headerValue(request, name);
    };
    auto stamp = store.nextStamp();
    auto file = fs::path(stateDirectory) / "logs" / (std::to_string(stamp) + ".log");
    std::ofstream output(file, std::ios::binary);
    output.write(request.body.data(), static_cast<std::streamsize>(request.body.size()));
    // The entry is added after the flush has succeeded, so it does not point to a log whose
    // writing failed.
    if (!output.flush()) {
        sendEnvelope(response, Envelope::failure(500, "the log could not be stored"));
        return;
    }
    store.addLog({
        { "fileDate", field("fileDate") },
        { "appId", field("appId") },
        { "unionId", field("unionId") },
        { "deviceId", field("deviceId") },
        { "size", request.body.size() },
        { "file", file.string() },
        { "received", stamp },
    });
    sendEnvelope(response, Envelope::ok());
}

void MakerServer::Impl::serveRecords(const httplib::Request& request, httplib::Response& response)
{
    auto query = QueryItems::parse(rawQueryOf(request.target));
    auto token = query.value("accessToken").value_or("");
    // A token in the query goes before the cookie; an empty one counts as none.
    auto account = store.accountByToken(token.empty() ? cookieValue(request, "accessToken") : token);
    if (!account) {
        sendEnvelope(response, Envelope::failure(EnvelopeCode::TokenInvalid, "accessToken is invalid or expired"));
        return;
    }
    auto name = query.value("name").value_or("");
    if (!MeasurementKind::named(name)) {
        sendEnvelope(response, Envelope::failure(EnvelopeCode::BadRequest, "name must be a measurement upload"));
        return;
    }
    auto records = store.measurements(name, account->userId);
    constexpr std::size_t kLatest = 200;
    // Drops from the front: of 250 records the first 50 go, and the last 200 in the store's order
    // stay.
    if (records.size() > kLatest)
        records.erase(records.begin(), records.end() - kLatest);
    sendEnvelope(response, Envelope::ok({ { "list", records } }));
}

// Hands the request on without its prefix and without the address headers the library added, then
// copies the reply into the response. An exception becomes a 500 with its text as the body, so it
// does not reach the library.
void MakerServer::Impl::serveControl(const httplib::Request& request, httplib::Response& response)
{
    ControlApi::Request controlRequest { request.method, request.path.substr(std::string_view(kControlPrefix).size()),
        QueryItems::parse(rawQueryOf(request.target)), {}, request.body };
    for (auto& header : request.headers) {
        if (!isConnectionNote(header.first))
            controlRequest.headers.push_back(header);
    }
    ControlApi::Reply reply;
    try {
        reply = control.handle(controlRequest);
    } catch (const std::exception& exception) {
        reply = { 500, "text/plain", exception.what(), {} };
    }
    response.status = reply.status;
    for (auto& [name, value] : reply.headers)
        response.headers.emplace(name, value);
    response.set_content(reply.body, reply.contentType.c_str());
}

// Writes the file first and the store's entry after it, so a failed write leaves no new entry.
// Names that are not plain are refused, and so is a call before start, when there is no folder
// yet. An earlier file of the same name is overwritten.
bool MakerServer::Impl::addFirmware(const MakerFirmware& firmware, const std::string& bytes)
{
    if (!isPlainFileName(firmware.fileName) || stateDirectory.empty())
        return false;
    std::ofstream file(fs::path(stateDirectory) / "firmware" / firmware.fileName, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush())
        return false;
    store.putFirmware(firmware);
    return true;
}

MakerServer::MakerServer()
    : MakerServer(Options {})
{
}

MakerServer::MakerServer(Options options)
    : m_impl(std::make_unique<Impl>(std::move(options)))
{
}

MakerServer::~MakerServer()
{
    stop();
}

// Returns true at once if already running. After a failure it takes down the parts already up,
// which also removes a temporary folder, and hands out the reason if error is not null.
bool MakerServer::start(std::string* error)
{
    if (m_impl->running)
        return true;
    std::string reason;
    if (m_impl->start(reason))
        return true;
    m_impl->stop();
    if (error)
        *error = reason;
    return false;
}

// After a stop the flag and both servers are unset, so a second call, such as the destructor's,
// does nothing.
void MakerServer::stop()
{
    if (m_impl->running || m_impl->https || m_impl->http)
        m_impl->stop();
}

bool MakerServer::isRunning() const
{
    return m_impl->running;
}

int MakerServer::httpsPort() const
{
    return m_impl->httpsPort;
}

// Gives -1 when there is no plain server, whatever port was asked for.
int MakerServer::httpPort() const
{
    return m_impl->http ? m_impl->httpPort : -1;
}

std::string MakerServer::httpsUrl() const
{
    return m_impl->httpsUrl();
}

std::string MakerServer::httpUrl() const
{
    return m_impl->httpUrl();
}

std::string MakerServer::caFile() const
{
    return m_impl->caFile;
}

// The path stays readable after stop, even when the folder was a temporary one and is gone.
std::string MakerServer::stateDirectory() const
{
    return m_impl->stateDirectory;
}

// The variables that point a client at this server and its test CA. Ask for them after start, when
// the ports are known. The log host is the plain server if there is one, and the HTTPS one
// otherwise.
std::vector<std::pair<std::string, std::string>> MakerServer::environment() const
{
    auto secure = httpsUrl();
    auto plain = httpUrl().empty() ? secure : httpUrl();
    return {
        { "QV_CA_FILE", caFile() },
        { "QV_API_HOST", secure },
        { "QV_LOGIN_HOST", secure },
        { "QV_WEB_HOST", secure },
        { "QV_CONTENT_HOST", secure },
        { "QV_DEVICE_API_HOST", secure },
        { "QV_LOG_HOST", plain },
    };
}

// Overwrites variables already set, for this process and for children started later. setenv must
// not run beside threads that read the environment, so call this before they start.
void MakerServer::exportEnvironment() const
{
    for (auto& [name, value] : environment())
        setenv(name.c_str(), value.c_str(), 1);
}

// The reference is good for as long as this object lives; the database behind it is opened by
// start.
MakerStore& MakerServer::store()
{
    return m_impl->store;
}

RequestRecorder& MakerServer::recorder()
{
    return m_impl->recorder;
}

FaultTable& MakerServer::faults()
{
    return m_impl->faults;
}

void MakerServer::closeIdleConnections()
{
    m_impl->closeIdleConnections();
}

bool MakerServer::addFirmware(const MakerFirmware& firmware, const std::string& bytes)
{
    return m_impl->addFirmware(firmware, bytes);
}

// Before start this is the bare relative path firmware, as the state folder has not been chosen
// yet.
std::string MakerServer::firmwareDirectory() const
{
    return (fs::path(m_impl->stateDirectory) / "firmware").string();
}
