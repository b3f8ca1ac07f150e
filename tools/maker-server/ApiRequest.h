#pragma once

#include "maker-server/MakerStore.h"
#include "maker-server/QueryItems.h"
#include "maker-server/RouteTable.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// One signed JSON request as the handlers see it.
struct ApiRequest {
    const RouteTable::Route& route;
    nlohmann::json body;                  // the JSON object of a POST; an empty object otherwise
    QueryItems query;
    std::optional<MakerAccount> account;  // the account of the access token, when it names one
    std::string fileBaseUrl;              // where this server serves files, e.g. firmware images
};
