/*
 * Carries one HTTP exchange from resume() to a single end. resume() checks the request, turns it
 * and the session's limits into a URLTransfer and hands that to the shared engine; the transfer's
 * callbacks update the counters, store cookies and collect the reply in memory or in a temporary
 * file. Success, failure and cancellation meet in finish(), which accepts the first end and
 * ignores later ones. Progress and the end pass through deliver(), which keeps them in order on
 * the delegate queue. m_mutex guards the state and counters, m_deliveryMutex the pending
 * deliveries.
 */
#include "network/NSURLSessionTask.h"

#include "foundation/NSPathUtilities.h"
#include "network/NSURLError.h"
#include "network/NSURLSession.h"
#include "network/ReachabilityOverride.h"
#include "network/URLSessionEngine.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unistd.h>

namespace {

// Folds libcurl's finer result codes into those of NSURLErrorDomain. CURLE_SEND_ERROR and
// CURLE_GOT_NOTHING, for example, both become NSURLErrorNetworkConnectionLost (-1005).
long errorCodeFor(int curlCode)
{
    switch (curlCode) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return NSURLErrorUnsupportedURL;
    case CURLE_URL_MALFORMAT:
        return NSURLErrorBadURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return NSURLErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return NSURLErrorCannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT:
        return NSURLErrorTimedOut;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return NSURLErrorNetworkConnectionLost;
    case CURLE_TOO_MANY_REDIRECTS:
        return NSURLErrorHTTPTooManyRedirects;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        return NSURLErrorBadServerResponse;
    case CURLE_PEER_FAILED_VERIFICATION:
        return NSURLErrorServerCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return NSURLErrorSecureConnectionFailed;
    // libcurl gives this code when the write callback does not accept all the bytes it was handed.
    case CURLE_WRITE_ERROR:
        return NSURLErrorCannotWriteToFile;
    // libcurl could not read the body it was to send.
    case CURLE_READ_ERROR:
        return NSURLErrorCannotOpenFile;
    default:
        return NSURLErrorUnknown;
    }
}

bool isHTTPScheme(const NSURL& url)
{
    auto scheme = url.scheme().value_or("");
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (scheme == "http" || scheme == "https") && url.host() && !url.host()->empty();
}

// A request that has the same effect however often it arrives.
bool isIdempotent(const std::string& method)
{
    // The comparison is case-sensitive: "get" counts as not repeatable, as do POST and PATCH.
    return method == "GET" || method == "HEAD" || method == "OPTIONS" || method == "PUT" || method == "DELETE";
}

} // namespace

NSURLSessionTask::NSURLSessionTask(std::shared_ptr<NSURLSession> session, unsigned long identifier, Kind kind, NSMutableURLRequest request,
    UploadBody uploadBody, NSURLSessionDataTaskCompletion dataCompletion, NSURLSessionDownloadTaskCompletion downloadCompletion)
    : m_session(std::move(session))
    , m_identifier(identifier)
    , m_kind(kind)
    , m_request(std::move(request))
    , m_uploadBody(std::move(uploadBody))
    , m_dataCompletion(std::move(dataCompletion))
    , m_downloadCompletion(std::move(downloadCompletion))
{
}

NSURLSessionTaskState NSURLSessionTask::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

std::shared_ptr<NSHTTPURLResponse> NSURLSessionTask::response() const
{
    std::lock_guard lock(m_mutex);
    return m_response;
}

std::shared_ptr<NSError> NSURLSessionTask::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

std::int64_t NSURLSessionTask::countOfBytesSent() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesSent;
}

std::int64_t NSURLSessionTask::countOfBytesExpectedToSend() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesExpectedToSend;
}

std::int64_t NSURLSessionTask::countOfBytesReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesReceived;
}

std::int64_t NSURLSessionTask::countOfBytesExpectedToReceive() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesExpectedToReceive;
}

// Lets the callbacks skip queueing progress nobody would see. The delegate is weak and may go away
// later, so a delivered block looks it up again.
bool NSURLSessionTask::sessionHasDelegate() const
{
    return m_session && m_session->delegate() != nullptr;
}

std::int64_t NSURLSessionTask::countOfBytesClientExpectsToReceive() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesClientExpectsToReceive;
}

void NSURLSessionTask::setCountOfBytesClientExpectsToReceive(std::int64_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_bytesClientExpectsToReceive = bytes;
}

// Starts the task once. A check that fails ends the task through failWithoutTransfer, so the
// caller still learns of it on the delegate queue rather than from this call.
void NSURLSessionTask::resume()
{
    {
        std::lock_guard lock(m_mutex);
        // Testing and changing the state under one lock lets only one of two simultaneous calls go
        // on. A task already cancelled or completed is not started either.
        if (m_state != NSURLSessionTaskState::Suspended)
            return;
        m_state = NSURLSessionTaskState::Running;
    }
    if (!m_session || m_session->isInvalidated())
        return failWithoutTransfer(NSURLErrorCancelled);
    if (!isHTTPScheme(m_request.URL()))
        return failWithoutTransfer(NSURLErrorUnsupportedURL);
    // Without an override the request is simply tried; with one, a missing reachable flag ends the
    // task before anything is sent.
    if (auto flags = ReachabilityOverride::current(); flags && !(*flags & kSCNetworkReachabilityFlagsReachable))
        return failWithoutTransfer(NSURLErrorNotConnectedToInternet);

    auto& configuration = m_session->configuration();
    URLTransfer::Request transfer;
    transfer.url = m_request.URL().absoluteString();
    transfer.method = m_request.HTTPMethod();
    transfer.headers = m_request.allHTTPHeaderFields();
    // A task is resumed once: its body goes to the transfer rather than being copied.
    std::int64_t bytesToSend = 0;
    // Read before the body is moved away below. For a body given as a file path the count stays 0
    // until the sent callback brings the expected total.
    if (auto* bytes = std::get_if<std::shared_ptr<const Data>>(&m_uploadBody))
        bytesToSend = static_cast<std::int64_t>((*bytes)->length());
    transfer.body = std::move(m_uploadBody);
    transfer.timeoutSeconds = m_request.hasExplicitTimeout() ? m_request.timeoutInterval() : configuration.timeoutIntervalForRequest;
    transfer.trustedCAFile = configuration.trustedCAFile;
    transfer.resourceSeconds = configuration.timeoutIntervalForResource;
    transfer.minimumBytesPerSecond = configuration.minimumTransferRate;
    transfer.maximumReplyBytes = m_kind == Kind::Download ? configuration.maximumDownloadBytes : configuration.maximumReplyBytes;
    // The client's expectation can only tighten the cap. With a cap of 67108864 and 1000000
    // expected, the limit is 1000000; a negative cap means none, so the expectation stands alone.
    // Zero is a real limit, and a negative expectation is ignored.
    if (auto expected = countOfBytesClientExpectsToReceive(); expected >= 0)
        transfer.maximumReplyBytes = transfer.maximumReplyBytes >= 0 ? std::min(transfer.maximumReplyBytes, expected) : expected;
    if (m_kind == Kind::Download)
        transfer.unannouncedReplyBytes = NSURLSessionConfiguration::kUnannouncedDownloadBytes;
    // Sending a POST twice could carry out its effect twice, so only methods that bear repeating
    // are marked.
    transfer.mayResend = isIdempotent(transfer.method);
    // A Cookie header the request already carries wins over the stored cookies; the two are not
    // merged.
    if (configuration.HTTPShouldSetCookies && m_request.HTTPShouldHandleCookies() && !transfer.headers.value("Cookie")) {
        auto cookies = NSHTTPCookie::requestHeaderFieldsWithCookies(configuration.HTTPCookieStorage->cookiesToSendToURL(m_request.URL()));
        if (auto header = cookies.value("Cookie"))
            transfer.headers.set("Cookie", *header);
    }

    if (m_kind == Kind::Download) {
        auto pattern = NSTemporaryDirectory() + "CFNetworkDownload_XXXXXX.tmp";
        // The 4 is the length of ".tmp", the suffix mkstemps must keep while it replaces the X
        // characters in place. It creates and opens the file in one step, so pattern then holds
        // the real path.
        int fd = mkstemps(pattern.data(), 4);
        m_downloadFile = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!m_downloadFile) {
            // fdopen takes over the descriptor only when it succeeds, so after a failure it has to
            // be closed here.
            if (fd >= 0)
                close(fd);
            return failWithoutTransfer(NSURLErrorCannotCreateFile);
        }
        // Set only once the file exists: finish() takes a non-empty path to mean there is a file
        // to hand over and remove.
        m_downloadPath = pattern;
    }

    auto created = std::make_shared<URLTransfer>(std::move(transfer), transferCallbacks());
    {
        std::lock_guard lock(m_mutex);
        // Cancelled while this was being set up: the cancel has already ended the task.
        if (m_state != NSURLSessionTaskState::Running) {
            // The end may have been delivered before m_downloadPath was set, in which case nothing
            // else would remove the file.
            if (m_downloadFile) {
                std::fclose(m_downloadFile);
                m_downloadFile = nullptr;
                unlink(m_downloadPath.c_str());
            }
            return;
        }
        // From here on cancel() finds a transfer and goes through the engine; before this it ends
        // the task itself. Checking the state and storing the transfer under one lock leaves no
        // gap between the two.
        m_transfer = created;
        m_bytesExpectedToSend = bytesToSend;
    }
    // Started with m_mutex released, since the transfer's callbacks lock it.
    URLSessionEngine::shared().start(created);
}

// Works in two ways. With a transfer, the engine is told to stop it and the end is left to the
// completed callback; without one, the task was never resumed or is still being set up, and it
// ends here.
void NSURLSessionTask::cancel()
{
    std::shared_ptr<URLTransfer> transfer;
    {
        std::lock_guard lock(m_mutex);
        if (m_state == NSURLSessionTaskState::Completed || m_state == NSURLSessionTaskState::Canceling)
            return;
        // Makes a second cancel return early and a resume() still setting up back out. finish()
        // later turns it into Completed.
        m_state = NSURLSessionTaskState::Canceling;
        transfer = m_transfer;
    }
    if (transfer)
        URLSessionEngine::shared().cancel(transfer);
    else
        failWithoutTransfer(NSURLErrorCancelled);
}

// The callbacks hold the task strongly, so it outlives its callers' references while the transfer
// runs. The task holds the transfer in turn; finish() breaks that cycle by resetting m_transfer.
URLTransfer::Callbacks NSURLSessionTask::transferCallbacks()
{
    auto self = sharedFrom(this);
    URLTransfer::Callbacks callbacks;
    callbacks.sent = [self](std::int64_t bytes, std::int64_t total, std::int64_t expected) {
        {
            std::lock_guard lock(self->m_mutex);
            self->m_bytesSent = total;
            self->m_bytesExpectedToSend = expected;
        }
        if (!self->sessionHasDelegate())
            return;
        // The counts are captured by value because further callbacks may change the members before
        // the delegate queue runs the block.
        self->deliver([self, bytes, total, expected] {
            if (auto delegate = self->m_session->delegate())
                delegate->URLSessionTaskDidSendBodyData(*self->m_session, *self, bytes, total, expected);
        });
    };
    callbacks.headers = [self](long, const std::string& url, const HTTPHeaderFields& headers) {
        auto& configuration = self->m_session->configuration();
        if (!configuration.HTTPShouldSetCookies)
            return;
        // Each response of a redirect chain speaks for the URL it answered, not the first one.
        auto answered = NSURL::URLWithString(url).value_or(self->m_request.URL());
        configuration.HTTPCookieStorage->setCookies(NSHTTPCookie::cookiesWithResponseHeaderFields(headers, answered), answered);
    };
    callbacks.received = [self](const char* bytes, std::size_t length, std::int64_t total, std::int64_t expected) {
        {
            std::lock_guard lock(self->m_mutex);
            self->m_bytesReceived = total;
            self->m_bytesExpectedToReceive = expected;
        }
        if (self->m_kind != Kind::Download) {
            self->m_receivedData.appendBytes(bytes, length);
            return true;
        }
        // fwrite falls short when, for example, the disk is full; returning false tells the
        // transfer that the bytes were not taken.
        if (std::fwrite(bytes, 1, length, self->m_downloadFile) != length)
            return false;
        if (self->sessionHasDelegate()) {
            auto written = static_cast<std::int64_t>(length);
            self->deliver([self, written, total, expected] {
                if (auto delegate = self->m_session->delegate())
                    delegate->URLSessionDownloadTaskDidWriteData(*self->m_session, *self, written, total, expected);
            });
        }
        return true;
    };
    callbacks.completed = [self](URLTransfer::Result result) { self->transferCompleted(std::move(result)); };
    return callbacks;
}

// Translates the transfer's outcome into an error or a response, never both, and passes it to
// finish().
void NSURLSessionTask::transferCompleted(URLTransfer::Result result)
{
    std::shared_ptr<NSError> error;
    switch (result.outcome) {
    case URLTransfer::Outcome::Finished:
        break;
    case URLTransfer::Outcome::Cancelled:
        error = NSURLErrorMake(NSURLErrorCancelled, m_request.URL().absoluteString());
        break;
    case URLTransfer::Outcome::TimedOut:
        error = NSURLErrorMake(NSURLErrorTimedOut, m_request.URL().absoluteString());
        break;
    case URLTransfer::Outcome::TooLarge:
        error = NSURLErrorMake(NSURLErrorDataLengthExceedsMaximum, m_request.URL().absoluteString());
        break;
    case URLTransfer::Outcome::Failed:
        error = NSURLErrorMake(errorCodeFor(result.curlCode), m_request.URL().absoluteString());
        break;
    }
    // fclose writes out what is still buffered, so a full disk may show only here and turn a
    // finished transfer into a failure. It stands before the test of error because the file must
    // be closed in either case; an earlier error is kept.
    if (m_downloadFile && std::fclose(m_downloadFile) != 0 && !error)
        error = NSURLErrorMake(NSURLErrorCannotWriteToFile, m_request.URL().absoluteString());
    m_downloadFile = nullptr;
    std::shared_ptr<NSHTTPURLResponse> response;
    // The status code is not judged: a finished transfer with status 404 gives a response and no
    // error.
    if (!error) {
        // After redirects this is the last URL reached; the request's own serves if it does not
        // parse.
        auto url = NSURL::URLWithString(result.effectiveURL).value_or(m_request.URL());
        response = std::make_shared<NSHTTPURLResponse>(url, result.statusCode, result.httpVersion, result.headers);
    }
    finish(response, error);
}

void NSURLSessionTask::failWithoutTransfer(long code)
{
    finish(nullptr, NSURLErrorMake(code, m_request.URL().absoluteString()));
}

// The one way a task ends. It records the result at once, so state() may say Completed before the
// handlers have run, and queues the rest behind progress already waiting.
void NSURLSessionTask::finish(std::shared_ptr<NSHTTPURLResponse> response, std::shared_ptr<NSError> error)
{
    {
        std::lock_guard lock(m_mutex);
        // A cancel and a completing transfer can both arrive here; the first decides the result
        // and the handlers run once.
        if (m_ended)
            return;
        m_ended = true;
        m_state = NSURLSessionTaskState::Completed;
        m_response = response;
        m_error = error;
        m_transfer.reset();
    }
    auto self = sharedFrom(this);
    deliver([self, response, error] {
        auto& session = self->m_session;
        auto delegate = session ? session->delegate() : nullptr;
        std::optional<NSURL> location;
        if (!self->m_downloadPath.empty() && !error)
            location = NSURL::fileURLWithPath(self->m_downloadPath);
        // A completion handler takes the result in place of the delegate's download method, but
        // the delegate is still told of the completion further down.
        if (self->m_dataCompletion) {
            // After an error the bytes received so far are withheld. An empty reply that succeeded
            // gives an empty Data, not nullopt.
            self->m_dataCompletion(error ? std::nullopt : std::optional<Data>(std::move(self->m_receivedData)), response, error);
        } else if (self->m_downloadCompletion) {
            self->m_downloadCompletion(location, response, error);
        } else if (location && delegate) {
            delegate->URLSessionDownloadTaskDidFinishDownloadingToURL(*session, *self, *location);
        }
        // The file goes as soon as the handler or delegate returns, so either must move or read it
        // before then. A failed download's partial file is removed here too.
        if (!self->m_downloadPath.empty())
            unlink(self->m_downloadPath.c_str());
        if (delegate)
            delegate->URLSessionTaskDidCompleteWithError(*session, *self, error);
        // Handlers often hold the task that holds them.
        self->m_dataCompletion = nullptr;
        self->m_downloadCompletion = nullptr;
        if (session)
            session->taskDidEnd(self->m_identifier);
        // session is a reference to m_session, so this clears the member and the task no longer
        // keeps its session alive. It comes last because the calls above still use it.
        session.reset();
    });
}

// Keeps this task's blocks in order and apart even on a queue that runs several at once: at most
// one drain is queued or running for a task. If three pieces of work arrive while one runs, they
// join the list and the same drain takes them in turn.
void NSURLSessionTask::deliver(std::function<void()> work)
{
    std::shared_ptr<NSOperationQueue> queue;
    {
        std::lock_guard lock(m_deliveryMutex);
        m_deliveries.push_back(std::move(work));
        if (m_delivering)
            return;
        m_delivering = true;
    }
    // Once the end has been delivered the session is gone, and the main queue takes over.
    queue = m_session ? m_session->delegateQueue() : NSOperationQueue::mainQueue();
    queue->addOperationWithBlock([self = sharedFrom(this)] { self->drainDeliveries(); });
}

void NSURLSessionTask::drainDeliveries()
{
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(m_deliveryMutex);
            if (m_deliveries.empty()) {
                // Cleared under the same lock that found the list empty. Otherwise deliver() could
                // add work in between, see a drain still marked as active, and leave that work
                // waiting.
                m_delivering = false;
                return;
            }
            work = std::move(m_deliveries.front());
            m_deliveries.pop_front();
        }
        // Runs unlocked: a handler that leads back to deliver() would otherwise block on
        // m_deliveryMutex, and a slow one would hold up the transfer's callbacks.
        work();
    }
}
