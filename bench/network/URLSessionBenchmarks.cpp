// Signed JSON requests through the URL session against the maker server on loopback, beside
// the curl program sending the same requests to the same server in the same run, the floor.
// Each row reports both rates ("session_rps", "curl_rps").
#include "BenchRatio.h"
#include "maker-server/MakerServer.h"
#include "maker-server/RequestSignature.h"
#include "network/NSURLSession.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

// posix_spawnp takes the child's environment as an argument; curl gets this process's own.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRequestsPerBatch = 200;

// What all runs share: the server, an account with its token and device, and the request body,
// both in memory for the session and as a file for curl. `ready` is set last, so it stays false
// when the server does not start.
struct Bench {
    MakerServer server;
    std::string token;
    std::string deviceId;
    std::string body;
    std::filesystem::path folder;
    bool ready { false };

    Bench()
    {
        if (!server.start())
            return;
        auto account = server.store().createAccount("qvdemo", "bench-user");
        token = server.store().renewTokens(account.userId).accessToken;
        deviceId = server.store().putDevice({ { "mac", "AA:BB:CC:00:00:01" }, { "model", "QV657" } })["id"];
        body = nlohmann::json { { "deviceId", deviceId }, { "userId", std::to_string(account.userId) } }.dump(4);
        // The process id keeps two programs running at once out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("network-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before curl reads it.
        std::ofstream(folder / "body.json") << body;
        ready = true;
    }
    ~Bench() { std::filesystem::remove_all(folder); }

    // A freshly signed URL, as the client signs each request.
    std::string signedUrl()
    {
        // Static, so the sequence goes on from call to call and the requests get different ids;
        // the fixed seed gives the same sequence in each run.
        static std::mt19937 random { 42 };
        auto hex = [](std::uint32_t value, int digits) {
            char text[16];
            // Pads with zeros to the width asked for: 0xAB in 4 digits becomes "00AB".
            std::snprintf(text, sizeof text, "%0*X", digits, value);
            return std::string(text).substr(0, static_cast<std::size_t>(digits));
        };
        // Groups of 8, 4, 4, 4 and 12 digits; the last is put together from 4 and 8.
        auto uuid = hex(random(), 8) + "-" + hex(random() & 0xFFFF, 4) + "-" + hex(random() & 0xFFFF, 4) + "-" + hex(random() & 0xFFFF, 4) + "-"
            + hex(random() & 0xFFFF, 4) + hex(random(), 8);
        auto rnd = hex(random(), 8);
        // The token is computed from `rnd` and `ts`, so the URL must carry these same two values.
        auto ts = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
        return server.httpsUrl() + "/device-rest/device/lastUploadTime?requestId=" + uuid + "&version=4.6&requestToken="
            + RequestSignature::requestToken(rnd, ts) + "&rnd=" + rnd + "&ts=" + ts + "&accessToken=" + token;
    }
};

// Built on the first call and kept until the program exits, so the runs with 1 and 8 in flight use
// the same server and account.
Bench& bench()
{
    static Bench shared;
    return shared;
}

// Sends the requests through one session, keeping `inFlight` of them under way; the count of
// replies whose envelope says 200.
int runSession(const std::shared_ptr<NSURLSession>& session, const std::vector<std::string>& urls, int inFlight)
{
    // Guards the counters below. The completion handlers hold references to these locals, so the
    // function may return only after the last handler has reported.
    std::mutex mutex;
    std::condition_variable done;
    std::size_t next = 0;
    std::size_t finished = 0;
    int succeeded = 0;
    // Must be called with `mutex` held, because it advances `next`. It is a std::function so that
    // a completion handler can call it again. The mutex is not recursive, so a handler must not
    // run inside resume() on the same thread.
    std::function<void()> sendNext = [&] {
        NSMutableURLRequest request(*NSURL::URLWithString(urls[next++]));
        request.setHTTPMethod("POST");
        request.setHTTPBody(Data::dataWithString(bench().body));
        request.setValue("application/json;charset=UTF-8", "Content-Type");
        session->dataTaskWithRequest(request, [&](std::optional<Data> data, auto, std::shared_ptr<NSError> error) {
            // A plain text search in the reply: the envelope must have no space after the colon to
            // count.
            bool ok = !error && data && data->view().find("\"code\":200") != std::string_view::npos;
            std::lock_guard lock(mutex);
            succeeded += ok;
            ++finished;
            // Each reply starts one more request, which keeps the number under way steady: with 8
            // in flight, 8 start at once and the other 192 follow one per reply.
            if (next < urls.size())
                sendNext();
            // Notified while the lock is held, so the waiting thread cannot return and destroy
            // `done` during the call.
            done.notify_all();
        })->resume();
    };
    {
        // Replies that arrive while the first requests are being started wait here until the loop
        // is over.
        std::lock_guard lock(mutex);
        for (int i = 0; i < inFlight && next < urls.size(); ++i)
            sendNext();
    }
    std::unique_lock lock(mutex);
    // The condition is checked before sleeping, so replies that came in earlier are not missed,
    // and an empty list returns at once.
    done.wait(lock, [&] { return finished == urls.size(); });
    return succeeded;
}

// The same requests through one curl process; false when curl is missing or fails.
bool runCurl(const std::vector<std::string>& urls, int inFlight)
{
    auto& shared = bench();
    auto config = shared.folder / "requests.curl";
    {
        // The inner scope closes the file before curl is started.
        std::ofstream file(config);
        for (auto& url : urls) {
            // "next" starts a new request with its own options, which is why the certificate, body
            // and header are written again for each URL.
            if (&url != &urls.front())
                file << "next\n";
            file << "url = \"" << url << "\"\n"
                 << "cacert = \"" << shared.server.caFile() << "\"\n"
                 << "data-binary = \"@" << (shared.folder / "body.json").string() << "\"\n"
                 << "header = \"Content-Type: application/json;charset=UTF-8\"\n"
                 << "output = \"/dev/null\"\n";
        }
    }
    // With --fail curl exits with an error on an HTTP status of 400 or above, which the exit check
    // below turns into false.
    std::vector<std::string> arguments { "curl", "--silent", "--no-progress-meter", "--fail", "--config", config.string() };
    // Without these flags curl sends the requests one after another, matching one in flight.
    if (inFlight > 1) {
        arguments.insert(arguments.end(), { "--parallel", "--parallel-immediate", "--parallel-max", std::to_string(inFlight) });
    }
    // The pointers lead into the strings of `arguments`, which must not change from here until the
    // spawn; the null pointer ends the list.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "curl", &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit by a signal also counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_SignedJsonRequests(benchmark::State& state)
{
    auto& shared = bench();
    if (!shared.ready) {
        state.SkipWithError("the maker server did not start");
        return;
    }
    auto inFlight = static_cast<int>(state.range(0));
    auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    configuration.trustedCAFile = shared.server.caFile();
    // Made once before the loop, so setting up the session is in no iteration's time.
    auto session = NSURLSession::sessionWithConfiguration(configuration);
    double sessionSeconds = 0;
    double curlSeconds = 0;
    for (auto _ : state) {
        // Signed before the clock starts, and the same list then goes to both clients.
        std::vector<std::string> urls;
        for (int i = 0; i < kRequestsPerBatch; ++i)
            urls.push_back(shared.signedUrl());

        auto start = Clock::now();
        int succeeded = runSession(session, urls, inFlight);
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        sessionSeconds += elapsed;
        if (succeeded != kRequestsPerBatch) {
            state.SkipWithError("a request through the session failed");
            return;
        }

        // The floor covers the whole of runCurl: writing the config file, starting the process and
        // waiting for it to exit.
        start = Clock::now();
        if (!runCurl(urls, inFlight)) {
            state.SkipWithError("curl is missing or a request through it failed");
            return;
        }
        curlSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Rates come from the totals: 10 iterations are 2,000 requests, and 4 seconds in all would
    // give 500 a second.
    auto requests = static_cast<double>(kRequestsPerBatch * state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(requests));
    state.counters["session_rps"] = benchmark::Counter(requests / sessionSeconds);
    state.counters["curl_rps"] = benchmark::Counter(requests / curlSeconds);
    setBenchFloor(state, curlSeconds);
}

BENCHMARK(BM_SignedJsonRequests)->ArgName("in_flight")->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
const bool s_ratios = [] {
    for (const char* inFlight : { "1", "8" }) {
        // Has to match the reporter's key, function name plus "/" plus arguments; the "in_flight:"
        // part comes from ArgName above. The suffixes for minimum time and manual time are not in
        // that key.
        std::string run = std::string("BM_SignedJsonRequests/in_flight:") + inFlight;
        BenchRatio::add({ std::string("URL session, signed JSON requests, ") + inFlight + " in flight",
            "the curl program sending the same requests", { run }, { run, kBenchFloorCounter }, "" });
    }
    return true;
}();

} // namespace
