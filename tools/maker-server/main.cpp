// maker-server: the simulated maker's server, run by hand or by the demo.
#include "maker-server/MakerServer.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <string>

namespace {

// The raw string ends at the first closing bracket followed directly by a double quote, so that
// pair must not occur inside the text. Options are listed here by hand and have to be kept in step
// with the parsing in main().
constexpr const char* kHelp = R"(Usage: maker-server [options]

Serves the maker's server API that the device-management framework talks to, on the
loopback: HTTPS with a test certificate authority made at start-up, and plain HTTP.

Options:
  --host ADDRESS        address to listen on (default 127.0.0.1)
  --port N              HTTPS port (default: a free port)
  --http-port N         plain HTTP port (default: a free port; -1 for none)
  --state-dir DIR       keep the SQLite state, firmware files and uploaded logs in DIR
                        (default: a temporary folder removed at exit)
  --record FILE         append every request to FILE as JSON lines
  --env-file FILE       write the export lines below to FILE as well
  --app-key KEY         the tenant's app key (default qvdemo-app-key)
  --app-secret SECRET   the tenant's app secret (default qvdemo-app-secret)
  --tenant NAME         the tenant name (default qvdemo)
  --help                show this text

At start it prints shell export lines: QV_CA_FILE (the test CA to trust) and the host
variables QV_API_HOST, QV_LOGIN_HOST, QV_WEB_HOST, QV_CONTENT_HOST, QV_DEVICE_API_HOST and
QV_LOG_HOST that point the framework and the demo at this server. For example:

  maker-server --env-file /tmp/maker.env &
  sleep 1; . /tmp/maker.env; ./run demo

Control path (on either port), for tests and for poking by hand:
  GET    /__control/requests[?name=N]   recorded requests as JSON lines
  DELETE /__control/requests            forget them
  GET    /__control/faults              faults in force
  POST   /__control/faults              {"name": "QVBindDevice", "kind": K, ...} where K is
                                        delay ("seconds"), drop, http500, code ("code", "msg"),
                                        malformed, array or reply ("reply"); "times" limits it
  DELETE /__control/faults[/NAME]       clear one or all
  POST   /__control/devices             seed a device row (e.g. with a "qrcode")
  POST   /__control/firmware            {"model", "softwareVersion", "fileName", "describe",
                                        "hardwareVersion", "size" or "content"}
  GET|PUT /__control/tenant-config      the tenant configuration file's content
  POST   /__control/tenants             {"id", "appKey", "appSecret", "name"}
  GET    /__control/measurements?name=N uploaded records of one upload request
  POST   /__control/sample-records      {"userId", "deviceId"}: a recent history of steps,
                                        sleep, heart rate, workouts, weight and blood pressure
  GET    /__control/reports?name=N      time-zone and other reports
  GET    /__control/logs                uploaded log files
  GET    /__control/echo[?setCookie=..] the request as JSON, setting the given cookies

What it serves besides the named requests of the request-protocol lists in resources/:
  GET  /common/qv/config.json           the tenant configuration file
  GET  /firmware/FILE                   firmware images offered by the firmware check
  POST /logan/upload.json               a log file as the body; "fileDate", "appId",
                                        "unionId" and "deviceId" as header fields
  GET  /<page>/<version>/home.html      the data pages step, sleep, heartRate, aerobic,
  GET  /weight/<version>/perfect.html   bloodpressure and weight; "lang" in the query or a
                                        "lang" cookie names their language
  GET  /iot/products/FILE.png           the product pictures the catalogue and devices name
  GET  /iot/dials/STYLE.png             the wristbands' watch faces
Every JSON request must end its query with requestId, version=4.6, requestToken, rnd, ts
and accessToken; a bad signature gets {"code": 4001, "msg": "invalid request signature: ..."}.

Stops cleanly on SIGINT or SIGTERM.
)";

// Accepts a whole decimal number from -1 to 65535 and leaves value untouched otherwise. "80a"
// fails because strtol() stops at the "a" instead of the terminator, and a number too big for long
// is clamped by strtol() and then fails the range check.
bool parseInt(const char* text, int& value)
{
    char* end = nullptr;
    long parsed = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || parsed < -1 || parsed > 65535)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

// Parses the options, blocks the stop signals, starts the server, publishes its addresses and then
// sleeps until a signal arrives. The exit status is 0 after --help or a stop by signal, 1 when the
// server cannot start and 2 for a bad argument.
int main(int argc, char** argv)
{
    MakerServer::Options options;
    std::string envFile;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Takes the following argument as the option's value by moving i onto it, whatever it
        // looks like: "--host --port" makes "--port" the host. It gives null at the end of the
        // list. Because && stops early, only the branch whose name matches consumes anything, and
        // a missing value makes that branch fail, so the chain falls through to the final else.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* value = nullptr;
        bool ok = true;
        if (argument == "--help" || argument == "-h") {
            std::cout << kHelp;
            return 0;
        } else if (argument == "--host" && (value = next())) {
            options.host = value;
        } else if (argument == "--port" && (value = next())) {
            // parseInt() lets -1 through for the sake of --http-port, where it means no plain
            // HTTP; the HTTPS port has to refuse it here.
            ok = parseInt(value, options.httpsPort) && options.httpsPort >= 0;
        } else if (argument == "--http-port" && (value = next())) {
            ok = parseInt(value, options.httpPort);
        } else if (argument == "--state-dir" && (value = next())) {
            options.stateDirectory = value;
        } else if (argument == "--record" && (value = next())) {
            options.recordFile = value;
        } else if (argument == "--env-file" && (value = next())) {
            envFile = value;
        } else if (argument == "--app-key" && (value = next())) {
            options.tenant.appKey = value;
        } else if (argument == "--app-secret" && (value = next())) {
            options.tenant.appSecret = value;
        } else if (argument == "--tenant" && (value = next())) {
            options.tenant.name = value;
        } else {
            ok = false;
        }
        // The message names the option even when its value was at fault: "--port abc" reports
        // "--port".
        if (!ok) {
            std::cerr << "maker-server: bad argument \"" << argument << "\" (see --help)\n";
            return 2;
        }
    }

    // Block the stop signals before any thread starts, so that only sigwait() sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that creates them, which is why this comes before
    // start(). Unblocked, either signal would by default end the process without reaching
    // server.stop(). One that arrives during start-up stays pending and is picked up by sigwait()
    // below.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    MakerServer server(options);
    std::string error;
    if (!server.start(&error)) {
        std::cerr << "maker-server: " << error << '\n';
        return 1;
    }
    std::string exports;
    // Each pair becomes one shell line: the name QV_CA_FILE with the value /tmp/ca.pem gives
    // "export QV_CA_FILE=/tmp/ca.pem".
    for (auto& [name, value] : server.environment())
        exports += "export " + name + "=" + value + "\n";
    if (!envFile.empty()) {
        // Truncating drops the lines of an earlier run, so a shell that reads the file gets only
        // this server's values.
        std::ofstream file(envFile, std::ios::trunc);
        file << exports;
        // A failed write is only a warning and the server keeps running, since the same lines also
        // go to standard output.
        if (!file.flush())
            std::cerr << "maker-server: cannot write " << envFile << '\n';
    }
    // The leading "#" makes this line a comment to a shell, so the whole output can be evaluated
    // along with the export lines.
    std::cout << "# maker-server: " << server.httpsUrl() << " (HTTPS)";
    if (!server.httpUrl().empty())
        std::cout << ", " << server.httpUrl() << " (HTTP)";
    // The flush matters because the process now waits for a signal: with output going to a pipe or
    // a file, the lines could otherwise sit in the buffer until exit.
    std::cout << "; state in " << server.stateDirectory() << '\n' << exports << std::flush;

    int received = 0;
    // Sleeps until one of the two blocked signals is pending and takes it, so no signal handler
    // runs and the code after it is free to do ordinary work. The set holds just these two, hence
    // anything but SIGINT is SIGTERM.
    sigwait(&stopSignals, &received);
    std::cout << "# maker-server: stopping on " << (received == SIGINT ? "SIGINT" : "SIGTERM") << '\n' << std::flush;
    server.stop();
    return 0;
}
