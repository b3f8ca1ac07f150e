#pragma once

#include "maker-server/FaultTable.h"
#include "maker-server/MakerStore.h"
#include "maker-server/RequestRecorder.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The simulated maker's server: HTTPS (with a test CA it makes at start) and plain HTTP on
// the loopback, serving every request the system sends, the data pages, the tenant
// configuration, firmware files and log uploads. Requests are recorded; faults can be put on
// request names; both through this API and through the control path "/__control/...".
class MakerServer {
public:
    struct Options {
        std::string host { "127.0.0.1" };
        int httpsPort { 0 };          // 0: a free port
        int httpPort { 0 };           // 0: a free port; -1: no plain HTTP
        std::string stateDirectory;   // empty: a temporary folder, removed at stop
        std::string recordFile;       // when set, every recorded request is appended here too
        MakerTenant tenant { 1, "qvdemo-app-key", "qvdemo-app-secret", "qvdemo" };
    };

    static constexpr const char* kControlPrefix = "/__control";

    MakerServer();
    explicit MakerServer(Options options);
    ~MakerServer();
    MakerServer(const MakerServer&) = delete;
    MakerServer& operator=(const MakerServer&) = delete;

    // False with a reason when the state, the certificates or a port cannot be set up.
    bool start(std::string* error = nullptr);
    void stop();
    bool isRunning() const;

    int httpsPort() const;
    int httpPort() const;
    std::string httpsUrl() const; // "https://127.0.0.1:<port>"
    std::string httpUrl() const;  // "http://127.0.0.1:<port>", empty without plain HTTP
    std::string caFile() const;   // the test CA's PEM file
    std::string stateDirectory() const;

    // QV_CA_FILE and the host variables (QV_API_HOST, QV_LOGIN_HOST, QV_WEB_HOST,
    // QV_CONTENT_HOST, QV_DEVICE_API_HOST over HTTPS, QV_LOG_HOST over HTTP) that point the
    // system at this server.
    std::vector<std::pair<std::string, std::string>> environment() const;
    void exportEnvironment() const;

    MakerStore& store();
    RequestRecorder& recorder();
    FaultTable& faults();

    // Closes the clients' connections that wait for their next request, as a server does once
    // its keep-alive time has passed.
    void closeIdleConnections();

    // Stores a firmware image under its file name and offers it for its model.
    bool addFirmware(const MakerFirmware& firmware, const std::string& bytes);
    std::string firmwareDirectory() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
