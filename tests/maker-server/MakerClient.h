#pragma once

#include "maker-server/MakerServer.h"

#include <nlohmann/json.hpp>

#include <string>

// Speaks to a MakerServer the way the framework does: signed queries, JSON bodies, over
// HTTPS that trusts the server's test CA.
class MakerClient {
public:
    struct Reply {
        int status { 0 };          // HTTP status; 0 when the connection failed
        std::string body;
        nlohmann::json json;       // discarded when the body is not JSON
    };

    explicit MakerClient(MakerServer& server);

    // The signing query as the client appends it: requestId, version, requestToken, rnd, ts,
    // accessToken, after the leading text when there is one.
    static std::string signedQuery(const std::string& accessToken, const std::string& leading = {});

    // A named request at its route's path, signed with the token.
    Reply send(const std::string& requestName, const nlohmann::json& body, const std::string& accessToken = {}, const std::string& leading = {});
    Reply get(const std::string& pathAndQuery);
    Reply post(const std::string& pathAndQuery, const std::string& body, const std::string& contentType = "application/json;charset=UTF-8");
    Reply control(const std::string& method, const std::string& path, const std::string& body = {});

    // A tenant login for the associated id; the account's access token, or "" on failure.
    std::string login(const std::string& associatedId, nlohmann::json* data = nullptr);

private:
    MakerServer& m_server;
};
