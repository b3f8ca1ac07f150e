/*
 * Serves the control path that lets tests prepare and inspect the server: it matches path and
 * method one after the other and answers with JSON, or with one JSON object per line for recorded
 * requests. The store, the recorder and the fault table are shared with the rest of the server, so
 * what is put here changes what other requests meet, and what they leave behind can be read here.
 * Fault and firmware requests have routines of their own. A path and method that match no branch
 * end in a 404 reply.
 */
#include "maker-server/ControlApi.h"

#include "maker-server/JsonFields.h"
#include "maker-server/SampleHistory.h"

#include <ctime>
#include <utility>

// The store, the recorder and the fault table are kept as references and must outlive this object;
// only the firmware callback is owned.
ControlApi::ControlApi(MakerStore& store, RequestRecorder& recorder, FaultTable& faults, FirmwareAdder addFirmware)
    : m_store(store)
    , m_recorder(recorder)
    , m_faults(faults)
    , m_addFirmware(std::move(addFirmware))
{
}

// The replace handler puts U+FFFD where a string holds invalid UTF-8. With the library's default
// handler dump would throw, and an echoed body can contain arbitrary bytes.
ControlApi::Reply ControlApi::json(const nlohmann::json& value, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return reply;
}

ControlApi::Reply ControlApi::error(int status, const std::string& message)
{
    return json({ { "error", message } }, status);
}

// A stored configuration is returned whole and is not merged with the tenants. The generated one
// is not saved, so a tenant added later shows up in it as long as no configuration has been put.
nlohmann::json ControlApi::tenantConfiguration(const MakerStore& store)
{
    if (auto stored = store.config(kTenantConfigKey))
        return *stored;
    auto configuration = nlohmann::json::object();
    for (auto& tenant : store.tenants()) {
        configuration[tenant.name] = {
            { "tenantName", tenant.name },
            { "modules", { { "step", "0.0.1" }, { "sleep", "0.0.1" }, { "heartRate", "0.0.1" }, { "weight", "0.0.1" }, { "bloodpressure", "0.0.1" }, { "aerobic", "0.0.1" } } },
        };
    }
    return configuration;
}

ControlApi::Reply ControlApi::handle(const Request& request)
{
    // Parsing with exceptions off turns an empty or malformed body into a discarded value. That
    // lets requests without a body pass through here, and leaves each branch that needs the body
    // to check it.
    auto body = nlohmann::json::parse(request.body, nullptr, false);
    auto& method = request.method;
    auto& path = request.path;

    if (path == "/requests" && method == "GET") {
        Reply reply;
        reply.contentType = "application/x-ndjson;charset=UTF-8";
        // With a name, only the entries of that request are written, one per line; without one,
        // the recorder supplies its complete text.
        if (auto name = request.query.value("name")) {
            for (auto& entry : m_recorder.entries(*name))
                reply.body += entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
        } else {
            reply.body = m_recorder.jsonLines();
        }
        return reply;
    }
    if (path == "/requests" && method == "DELETE") {
        m_recorder.clear();
        return json({ { "cleared", true } });
    }
    // The slash in the prefix matters: "/faults/abc" goes to the fault routine, while "/faultsabc"
    // runs on to the 404.
    if (path == "/faults" || path.starts_with("/faults/"))
        return faultsRoute(request);
    if (path == "/devices" && method == "POST") {
        if (!body.is_object())
            return error(400, "the body must be a device row");
        return json(m_store.putDevice(body));
    }
    if (path == "/firmware" && method == "POST")
        return firmwareRoute(body);
    if (path == "/tenant-config" && method == "GET")
        return json(tenantConfiguration(m_store));
    if (path == "/tenant-config" && method == "PUT") {
        // Any JSON value is accepted and replaces the stored configuration; only text that does
        // not parse is refused.
        if (body.is_discarded())
            return error(400, "the body must be JSON");
        m_store.setConfig(kTenantConfigKey, body);
        return json(body);
    }
    if (path == "/tenants" && method == "POST") {
        auto id = JsonFields::integer(body, "id");
        auto appKey = JsonFields::nonEmptyText(body, "appKey");
        auto appSecret = JsonFields::text(body, "appSecret");
        auto name = JsonFields::nonEmptyText(body, "name");
        if (!id || !appKey || !appSecret || !name)
            return error(400, "a tenant needs id, appKey, appSecret and name");
        m_store.putTenant({ *id, *appKey, *appSecret, *name });
        return json(body);
    }
    if (path == "/measurements" && method == "GET") {
        auto name = request.query.value("name");
        if (!name)
            return error(400, "name is required");
        // A missing userId and one that is not a number both become 0.
        auto userId = JsonFields::parseInteger(request.query.value("userId").value_or("0")).value_or(0);
        return json(m_store.measurements(*name, userId));
    }
    if (path == "/sample-records" && method == "POST") {
        auto userId = JsonFields::integer(body, "userId");
        // The account is looked up before any record is made, so samples are not stored for a user
        // who does not exist.
        if (!userId || !m_store.account(*userId))
            return error(400, "sample records need the \"userId\" of an account");
        auto deviceId = JsonFields::text(body, "deviceId").value_or("");
        auto counts = nlohmann::json::object();
        // The samples are built relative to the current time, one batch per request name. The
        // reply maps each name to its number of records, so a batch of 7 appears as that name with
        // the value 7.
        for (auto& upload : SampleHistory::forUser(*userId, deviceId, std::time(nullptr))) {
            if (!m_store.addMeasurements(upload.requestName, *userId, upload.records))
                return error(500, "the records could not be stored");
            counts[upload.requestName] = upload.records.size();
        }
        return json(counts);
    }
    if (path == "/reports" && method == "GET") {
        auto name = request.query.value("name");
        if (!name)
            return error(400, "name is required");
        return json(m_store.reports(*name));
    }
    if (path == "/logs" && method == "GET")
        return json(m_store.logs());
    if (path == "/echo") {
        auto headers = nlohmann::json::object();
        // JSON keys are unique, so repeated headers are joined in order of arrival: the values "a"
        // and "b" under one name become "a, b".
        for (auto& [name, value] : request.headers)
            headers[name] = headers.contains(name) ? headers[name].get<std::string>() + ", " + value : value;
        auto reply = json({ { "method", method }, { "query", request.query.items() }, { "headers", headers }, { "body", request.body } });
        // Each setCookie item of the query becomes a header of its own, so one request can set
        // several cookies. The value "a%3D1" is sent as "a=1".
        for (auto& [name, value] : request.query.items()) {
            if (name == "setCookie")
                reply.headers.emplace_back("Set-Cookie", QueryItems::percentDecode(value));
        }
        return reply;
    }
    return error(404, "no such control path");
}

ControlApi::Reply ControlApi::faultsRoute(const Request& request)
{
    auto& method = request.method;
    if (request.path == "/faults" && method == "GET")
        return json(m_faults.toJson());
    if (request.path == "/faults" && method == "DELETE") {
        m_faults.clearAll();
        return json(m_faults.toJson());
    }
    if (request.path == "/faults" && method == "POST") {
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        auto name = JsonFields::nonEmptyText(body, "name");
        if (!name)
            return error(400, "a fault needs the request \"name\"");
        std::string problem;
        // When the fault cannot be read, fromJson leaves the reason in problem, which becomes the
        // error text of the reply.
        auto fault = Fault::fromJson(body, problem);
        if (!fault)
            return error(400, problem);
        m_faults.set(*name, *fault);
        return json(m_faults.toJson());
    }
    // DELETE on plain "/faults" has returned above, so the path here is longer than that and
    // starts with "/faults/". The remainder is the request name, percent-decoded:
    // "/faults/QVSyncDataToServer" clears the fault of that request alone.
    if (method == "DELETE") {
        m_faults.clear(QueryItems::percentDecode(request.path.substr(std::string("/faults/").size())));
        return json(m_faults.toJson());
    }
    return error(405, "use GET, POST or DELETE");
}

ControlApi::Reply ControlApi::firmwareRoute(const nlohmann::json& body)
{
    MakerFirmware firmware;
    auto model = JsonFields::nonEmptyText(body, "model");
    auto version = JsonFields::nonEmptyText(body, "softwareVersion");
    auto fileName = JsonFields::nonEmptyText(body, "fileName");
    if (!model || !version || !fileName)
        return error(400, "firmware needs model, softwareVersion and fileName");
    firmware.model = *model;
    firmware.softwareVersion = *version;
    firmware.fileName = *fileName;
    firmware.hardwareVersion = JsonFields::text(body, "hardwareVersion").value_or("");
    firmware.describe = JsonFields::text(body, "describe").value_or("");
    std::string bytes = JsonFields::text(body, "content").value_or("");
    // A size from 1 to 268435456 bytes (256 MiB) takes precedence over "content": the buffer gets
    // that length and every byte is overwritten. A size outside the range is ignored and the
    // content stays.
    if (auto size = JsonFields::integer(body, "size"); size && *size > 0 && *size <= (256 << 20)) {
        bytes.resize(static_cast<std::size_t>(*size));
        // The fill depends only on the position, so a download can be checked without keeping a
        // copy. It begins 7, 38, 69; position 8 gives 255 and position 9 wraps to 30. The pattern
        // repeats every 256 bytes.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    }
    // The callback does the storing and decides whether the file name is acceptable; nothing has
    // been stored before this call.
    if (!m_addFirmware(firmware, bytes))
        return error(400, "the firmware file could not be stored (the file name must be a plain name)");
    return json(body);
}
