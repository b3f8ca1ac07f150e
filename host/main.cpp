// qvhost: the demo host application. `qvhost demo` tells the framework's story end to end.
#include "DemoOptions.h"
#include "DemoPacer.h"
#include "DemoReport.h"
#include "DemoScenario.h"

#include "dispatch/ProcessExit.h"
#include "dispatch/RunLoop.h"
#include "maker-server/MakerServer.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t s_interrupted = 0;

// A fresh app home inside the output folder, so every run starts from nothing.
void prepareHome(const std::string& outDirectory)
{
    auto home = std::filesystem::absolute(std::filesystem::path(outDirectory) / "home");
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    std::filesystem::create_directories(home, ignored);
    ::setenv("QV_HOME", home.c_str(), 1);
}

// The framework's console lines go to console.txt unless the user asked to see them; the
// demo's own complaints still reach the terminal through the returned stream.
std::FILE* quietFrameworkConsole(const DemoOptions& options)
{
    std::fflush(stderr);
    int terminal = ::dup(STDERR_FILENO);
    if (!options.verbose) {
        auto path = std::filesystem::path(options.outDirectory) / "console.txt";
        int console = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (console >= 0) {
            ::dup2(console, STDERR_FILENO);
            ::close(console);
        }
    }
    std::FILE* errors = terminal >= 0 ? ::fdopen(terminal, "w") : nullptr;
    return errors ? errors : stderr;
}

void keepServing(const MakerServer& server)
{
    std::printf("\nThe maker server keeps running at %s (plain HTTP %s); Ctrl-C stops it.\n", server.httpsUrl().c_str(), server.httpUrl().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, [](int) { s_interrupted = 1; });
    std::signal(SIGTERM, [](int) { s_interrupted = 1; });
    while (!s_interrupted)
        RunLoop::main().runOnce(0.2);
}

}

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments.front() != "demo") {
        std::fputs(DemoOptions::usage().c_str(), stderr);
        return 2;
    }
    if (std::ranges::find(arguments, "--help") != arguments.end()) {
        std::fputs(DemoOptions::usage().c_str(), stdout);
        return 0;
    }
    std::string error;
    auto options = DemoOptions::parse({ arguments.begin() + 1, arguments.end() }, &error);
    if (!options) {
        std::fprintf(stderr, "qvhost: %s\n%s", error.c_str(), DemoOptions::usage().c_str());
        return 2;
    }
    prepareHome(options->outDirectory);
    std::FILE* errors = quietFrameworkConsole(*options);

    std::printf("qvhost demo: a host application embedding the device framework, against %s\n\n",
        options->usesOwnServer() ? "its own maker server with simulated devices" : "the given hosts with simulated devices");
    bool passed = false;
    {
        // The run loop's own clock, started at the real time: animations and the framework's
        // timers end as soon as the demo moves it, while servers and web pages run on real time.
        RunLoop::main().useVirtualClock(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
        DemoPacer pacer(true);
        DemoReport report;
        DemoScenario scenario(*options, pacer, report);
        passed = scenario.run();

        std::printf("\n%s", report.summaryTable().c_str());
        std::printf("Written to %s: requests.jsonl, log.txt, summary.txt, qr-scanner.png%s%s\n", options->outDirectory.c_str(),
            options->verbose ? "" : ", console.txt", options->screens ? ", screens/ (open screens/index.html)" : "");
        if (!passed) {
            if (const auto* failure = report.firstFailure())
                std::fprintf(errors, "qvhost: the step \"%s\" failed: %s\n", failure->name.c_str(), failure->detail.c_str());
        }
        RunLoop::main().useRealClock();
        if (options->keepServer && scenario.server())
            keepServing(*scenario.server());
    }
    int result = passed ? 0 : 1;
    if (!prepareForExit()) {
        std::fputs("qvhost: threads still busy at the end; ending without destroying statics\n", stderr);
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
