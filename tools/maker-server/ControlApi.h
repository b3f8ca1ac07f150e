#pragma once

#include "maker-server/FaultTable.h"
#include "maker-server/MakerStore.h"
#include "maker-server/QueryItems.h"
#include "maker-server/RequestRecorder.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The server's control path, "/__control/...": read and clear the recorded requests, put and
// clear faults, seed devices, firmware and tenants, give a user a recent history of records
// ("/sample-records"), read what the system uploaded, and an echo that tests use for headers
// and cookies.
class ControlApi {
public:
    struct Request {
        std::string method;
        std::string path; // after the control prefix, e.g. "/faults"
        QueryItems query;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
    };
    struct Reply {
        int status { 200 };
        std::string contentType { "application/json;charset=UTF-8" };
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    using FirmwareAdder = std::function<bool(const MakerFirmware&, const std::string& bytes)>;

    static constexpr const char* kTenantConfigKey = "tenantConfig";

    ControlApi(MakerStore& store, RequestRecorder& recorder, FaultTable& faults, FirmwareAdder addFirmware);

    Reply handle(const Request& request);

    // What "/common/qv/config.json" serves: the stored configuration, or one entry per tenant
    // with every page at version "0.0.1".
    static nlohmann::json tenantConfiguration(const MakerStore& store);

private:
    Reply faultsRoute(const Request& request);
    Reply firmwareRoute(const nlohmann::json& body);
    static Reply json(const nlohmann::json& value, int status = 200);
    static Reply error(int status, const std::string& message);

    MakerStore& m_store;
    RequestRecorder& m_recorder;
    FaultTable& m_faults;
    FirmwareAdder m_addFirmware;
};
