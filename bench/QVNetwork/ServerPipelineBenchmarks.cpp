// The server client's whole pipeline (sign, send as JSON over HTTPS, parse, classify) against
// the maker server, beside libcurl sending the same signed requests with the same number in
// flight, which the server checks and answers alike (the floor counts only replies whose code
// is 200). "threads" is the most threads the process had while the pipeline ran (the maker
// server's own included), which stays flat as the number of requests grows.
#include "BenchRatio.h"
#include "QVNetwork/QVBaseRequest.h"
#include "QVNetwork/QVBaseResponse.h"
#include "QVNetwork/QVLoadProtocolPlist.h"
#include "QVNetwork/RequestMap.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "foundation/NSUUID.h"
#include "maker-server/MakerServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
// Bounds both sides alike: the Window lets the client have this many requests outstanding, and
// runCurl opens at most this many easy handles. Changing it keeps the comparison even.
constexpr int kInFlight = 16;
constexpr const char* kName = "QVReportTimezoneRequest";

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Builds a fresh unsigned request with fixed contents. The pipeline and the libcurl side both
// start from it, so their bodies carry the same two values.
std::shared_ptr<QVBaseRequest> makeRequest()
{
    auto request = QVBaseRequest::make();
    request->setRequestName(kName);
    request->setRequestHttpPost();
    request->addStringValue("Asia/Shanghai", "zone");
    request->addStringValue("QV-Band", "model");
    return request;
}

// Linux lists one directory entry per thread under this path, so counting entries gives the
// threads of the whole process at that moment.
std::size_t processThreads()
{
    std::size_t count = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// At most kInFlight requests outstanding.
class Window {
public:
    // Blocks the caller while the window is full: with 16 outstanding, the 17th call waits for a
    // release. The release must therefore come from another thread than the one sending.
    void acquire()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_inFlight < kInFlight; });
        ++m_inFlight;
    }
    // Waiters in acquire and drain share one condition variable but wait for different counts, so
    // all are woken. Notifying under the lock also keeps drain from returning, and the Window on
    // runPipeline's stack from being destroyed, before the notification is done.
    void release()
    {
        std::lock_guard lock(m_mutex);
        --m_inFlight;
        m_changed.notify_all();
    }
    void drain()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_inFlight == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex. It stays between 0 and kInFlight as long as each acquire is matched by
    // exactly one release.
    int m_inFlight { 0 };
};

// Sends through the client; returns how many replies were classified as code 200. Raises
// peakThreads to the most threads seen along the way.
std::size_t runPipeline(std::size_t count, std::size_t& peakThreads)
{
    auto client = ServerCommunicationManager::GetServerCommunication();
    Window window;
    std::atomic<std::size_t> succeeded { 0 };
    for (std::size_t i = 0; i < count; ++i) {
        // Reading the thread directory for each request would weigh on the timing, so it is
        // sampled: 1,000 requests give 4 samples (0, 256, 512, 768) and 10,000 give 40.
        if (i % 256 == 0)
            peakThreads = std::max(peakThreads, processThreads());
        window.acquire();
        // Both handlers release the slot, since a failure that kept it would shrink the window and
        // leave drain waiting. The success handler counts before it releases, so the total is
        // complete once drain returns.
        client->sendRequestCompleteWithResponseFailureWithResponse(makeRequest(),
            [&](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>& response) {
                if (response->ret() == QVResponseRetSuccess)
                    ++succeeded;
                window.release();
            },
            [&](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>&) { window.release(); });
    }
    // The handlers hold references to window and succeeded, which live on this stack, so the
    // function must not return before the last handler has released.
    window.drain();
    return succeeded;
}

// libcurl may deliver one reply in several pieces, hence the append. Returning any number other
// than the bytes received would make libcurl abort the transfer.
size_t keep(char* bytes, size_t size, size_t count, void* body)
{
    static_cast<std::string*>(body)->append(bytes, size * count);
    return size * count;
}

bool isCode200(const std::string& reply)
{
    // Exceptions are turned off for the parse, so malformed text yields a discarded value, which
    // is not an object and counts as a failure. A missing code reads as 0 and fails too.
    auto json = nlohmann::json::parse(reply, nullptr, false);
    return json.is_object() && json.value("code", 0) == 200;
}

// The same signed requests through one libcurl multi handle, kInFlight at a time.
std::size_t runCurl(const std::vector<std::string>& urls, const std::string& body, const std::string& caFile)
{
    CURLM* multi = curl_multi_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json;charset=UTF-8");
    std::size_t next = 0;
    std::size_t succeeded = 0;
    int running = 0;
    std::size_t outstanding = 0; // added and not yet read back: what perform reports misses the ones just added
    // Sized once and never resized, because each easy handle holds a pointer to its slot's string.
    std::vector<std::string> replies(kInFlight);
    auto start = [&](CURL* easy, std::size_t slot) {
        replies[slot].clear();
        curl_easy_setopt(easy, CURLOPT_URL, urls[next++].c_str());
        // libcurl keeps this pointer without copying the text, so body has to outlive the
        // transfers. Setting it also turns the request into a POST.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keep);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &replies[slot]);
        // The slot number itself travels in the pointer value, so a finished handle can be matched
        // to its reply string without a lookup.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(slot));
        curl_multi_add_handle(multi, easy);
        ++outstanding;
    };
    std::vector<CURL*> handles;
    // Opens one handle per slot, or fewer when there are fewer URLs: 5 URLs would open 5 handles.
    // The rest of the URLs are taken up by handles as they finish.
    for (std::size_t slot = 0; slot < kInFlight && next < urls.size(); ++slot) {
        handles.push_back(curl_easy_init());
        start(handles.back(), slot);
    }
    do {
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL* easy = message->easy_handle;
            --outstanding;
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            void* slot = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &slot);
            if (message->data.result == CURLE_OK && status == 200 && isCode200(replies[reinterpret_cast<std::size_t>(slot)]))
                ++succeeded;
            // A handle must leave the multi handle before it can be added again for the next URL.
            // The message is not valid after the removal, so its result is read above. Reusing the
            // handle keeps the number in flight steady.
            curl_multi_remove_handle(multi, easy);
            if (next < urls.size())
                start(easy, reinterpret_cast<std::size_t>(slot));
        }
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    } while (outstanding > 0);
    for (CURL* easy : handles)
        curl_easy_cleanup(easy);
    // The easy handles refer to this list without owning it, so it is freed only after they are
    // gone.
    curl_slist_free_all(headers);
    curl_multi_cleanup(multi);
    return succeeded;
}

// Each iteration runs the client's pipeline, then libcurl over the prepared URLs. Only the
// pipeline's time is given to the benchmark as its own; libcurl's is summed separately as the
// floor. A side that gets fewer than count successes marks the row as an error.
void BM_ServerPipeline(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    // An app home of its own unless one is given, removed at the end.
    std::filesystem::path home;
    if (!std::getenv("QV_HOME")) {
        home = std::filesystem::temp_directory_path() / ("qvbench-network-" + std::to_string(getpid()));
        std::filesystem::create_directories(home);
        setenv("QV_HOME", home.c_str(), 1);
    }
    MakerServer server;
    std::string error;
    if (!server.start(&error)) {
        state.SkipWithError(("the maker server did not start: " + error).c_str());
        return;
    }
    server.exportEnvironment();
    RequestMap::shareInstance().addProtocolWithFilePath(QVLoadProtocolPlist::pathForList("QVAuthorization", "Protocols/QVAuthorizationProtocols", true));

    // The floor's requests, signed beforehand as the pipeline signs them.
    std::vector<std::string> urls;
    // Done before the timed loop, so the floor holds no signing cost, while the pipeline signs
    // within its measured time. Each request gets a new UUID, so each needs a URL of its own.
    for (std::size_t i = 0; i < count; ++i) {
        auto request = makeRequest();
        request->appendRequestId(NSUUID().UUIDString());
        request->generateRequestToken();
        request->appendRequestAccessToken();
        urls.push_back(*request->mergeUrlParameters());
    }
    // One body serves all the URLs, because makeRequest fills in the same values each time.
    auto body = toJSONString(makeRequest()->dataDict(), true);

    double floor = 0;
    std::size_t peakThreads = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto succeeded = runPipeline(count, peakThreads);
        double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);
        if (succeeded != count)
            state.SkipWithError("a request through the pipeline failed");

        // The clock is restarted here so that the pipeline's time and its success check stay out
        // of the floor.
        start = Clock::now();
        if (runCurl(urls, body, server.caFile()) != count)
            state.SkipWithError("a request through libcurl failed");
        floor += secondsSince(start);
    }
    server.stop();
    if (!home.empty())
        std::filesystem::remove_all(home);
    state.SetItemsProcessed(static_cast<std::int64_t>(count * state.iterations()));
    setBenchFloor(state, floor);
    // A plain counter without rate or averaging flags, so the peak is reported as it stands.
    state.counters["threads"] = benchmark::Counter(static_cast<double>(peakThreads));
}
// One iteration already covers 1,000 or 10,000 requests. Manual time makes the report use the
// pipeline's seconds and leave out the libcurl run in the same iteration.
BENCHMARK(BM_ServerPipeline)->Arg(1'000)->Arg(10'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The lambda runs while static objects are initialised, so the ratios are registered before main
// starts; the bool exists only to trigger it.
const bool s_ratios = [] {
    constexpr const char* kFloor = "libcurl sending the same signed requests, as many in flight";
    BenchRatio::add({ "server pipeline, 1,000 signed JSON requests", kFloor, { "BM_ServerPipeline/1000" },
        { "BM_ServerPipeline/1000", kBenchFloorCounter }, "<= 1.2x" });
    BenchRatio::add({ "server pipeline, 10,000 signed JSON requests", kFloor, { "BM_ServerPipeline/10000" },
        { "BM_ServerPipeline/10000", kBenchFloorCounter }, "<= 1.2x" });
    // Compares peak thread counts instead of times, so it needs both sizes to have run.
    BenchRatio::add({ "server pipeline, the process's threads at 10,000 requests", "the same at 1,000",
        { "BM_ServerPipeline/10000", "threads", 1, "threads" }, { "BM_ServerPipeline/1000", "threads", 1, "threads" }, "flat (1x)" });
    return true;
}();

} // namespace
