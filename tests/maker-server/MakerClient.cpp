/*
 * Builds signed requests, sends each to a running MakerServer over a TLS client made for that one
 * call, and turns the result into a Reply. send() finds the route by name, appends signedQuery()
 * to its path and hands over to get() or post(); login() adds the tenant's own signature in front
 * and goes through send() as well. control() does no signing and only puts the control prefix
 * before its path.
 */
#include "MakerClient.h"

#include "maker-server/RequestSignature.h"
#include "maker-server/RouteTable.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

std::string randomHex(std::size_t digits, bool upper)
{
    // Each thread seeds its generator once and then carries on with the sequence, so calls on
    // different threads share no state.
    static thread_local std::mt19937_64 generator { std::random_device {}() };
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < digits; ++i)
        text += alphabet[generator() % 16];
    return text;
}

MakerClient::Reply toReply(const httplib::Result& result)
{
    MakerClient::Reply reply;
    // Without a response the reply keeps status 0 and a null json value, which is not an object,
    // so callers that test is_object() need no separate check.
    if (!result)
        return reply;
    reply.status = result->status;
    reply.body = result->body;
    // The last argument turns exceptions off, so a body that is not JSON gives a discarded value
    // instead of a throw.
    reply.json = nlohmann::json::parse(reply.body, nullptr, false);
    return reply;
}

template<typename Call>
MakerClient::Reply withClient(MakerServer& server, Call call)
{
    httplib::SSLClient client("127.0.0.1", server.httpsPort());
    // The server's certificate comes from its test CA, so verification can stay on once that CA
    // file is given.
    client.set_ca_cert_path(server.caFile().c_str());
    client.enable_server_certificate_verification(true);
    client.set_read_timeout(10, 0);
    return toReply(call(client));
}

} // namespace

MakerClient::MakerClient(MakerServer& server)
    : m_server(server)
{
}

std::string MakerClient::signedQuery(const std::string& accessToken, const std::string& leading)
{
    // Upper-case hex digits in the 8-4-4-4-12 grouping of a UUID.
    auto uuid = randomHex(8, true) + "-" + randomHex(4, true) + "-" + randomHex(4, true) + "-" + randomHex(4, true) + "-" + randomHex(12, true);
    auto rnd = randomHex(8, true);
    auto ts = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    // The leading text brings its own question mark: "?a=1" becomes "?a=1&requestId=...", and
    // empty text becomes "?requestId=...".
    std::string query = leading.empty() ? "?" : leading + "&";
    query += "requestId=" + uuid + "&version=4.6";
    // The token is computed from the same rnd and ts that travel beside it; if either were changed
    // afterwards the server would refuse the request.
    query += "&requestToken=" + RequestSignature::requestToken(rnd, ts) + "&rnd=" + rnd + "&ts=" + ts;
    query += "&accessToken=" + accessToken;
    return query;
}

MakerClient::Reply MakerClient::send(const std::string& requestName, const nlohmann::json& body, const std::string& accessToken, const std::string& leading)
{
    auto* route = RouteTable::byName(requestName);
    // An unknown request name gives the same empty reply as a failed connection, with status 0.
    if (!route)
        return {};
    auto target = std::string(route->path) + signedQuery(accessToken, leading);
    // The body is dropped for a GET route; only the path and the signed query go out.
    if (route->method == "GET")
        return get(target);
    return post(target, body.dump(2));
}

MakerClient::Reply MakerClient::get(const std::string& pathAndQuery)
{
    return withClient(m_server, [&](httplib::SSLClient& https) { return https.Get(pathAndQuery.c_str()); });
}

MakerClient::Reply MakerClient::post(const std::string& pathAndQuery, const std::string& body, const std::string& contentType)
{
    return withClient(m_server, [&](httplib::SSLClient& https) { return https.Post(pathAndQuery.c_str(), body, contentType.c_str()); });
}

MakerClient::Reply MakerClient::control(const std::string& method, const std::string& path, const std::string& body)
{
    auto target = std::string(MakerServer::kControlPrefix) + path;
    return withClient(m_server, [&](httplib::SSLClient& https) {
        if (method == "GET")
            return https.Get(target.c_str());
        if (method == "DELETE")
            return https.Delete(target.c_str());
        if (method == "PUT")
            return https.Put(target.c_str(), body, "application/json");
        return https.Post(target.c_str(), body, "application/json");
    });
}

std::string MakerClient::login(const std::string& associatedId, nlohmann::json* data)
{
    auto tenant = m_server.store().tenants().front();
    // Whole seconds with three zeros appended give milliseconds, so 1750000000 becomes
    // 1750000000000.
    auto timestamp = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count()) + "000";
    // The sign covers the same timestamp, version and app key that the leading query sends in
    // clear, while the secret goes into the sign alone.
    auto sign = RequestSignature::tenantSign({ timestamp, "1.0", tenant.appKey, tenant.appSecret });
    auto leading = "?api_sign=" + sign + "&api_timestamp=" + timestamp + "&api_version=1.0&api_appKey=" + tenant.appKey;
    auto reply = send("QVNewAccountAuthorize", { { "associatedId", associatedId }, { "notCreate", false } }, "", leading);
    // The object check comes first because value() throws on any other kind of JSON.
    if (!reply.json.is_object() || reply.json.value("code", 0) != 200)
        return {};
    if (data)
        *data = reply.json["data"];
    return reply.json["data"].value("accessToken", "");
}
