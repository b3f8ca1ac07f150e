#pragma once

#include "maker-server/ApiRequest.h"
#include "maker-server/Envelope.h"
#include "maker-server/MakerStore.h"

#include <optional>

// Tenant login and authorization, the user profile and the time-zone reports.
class AccountApi {
public:
    explicit AccountApi(MakerStore& store)
        : m_store(store)
    {
    }

    // Nothing when the request is not one of its names.
    std::optional<Envelope> handle(const ApiRequest& request);

private:
    Envelope loginTenant(const ApiRequest& request);
    Envelope authorize(const ApiRequest& request);
    Envelope updateUser(const ApiRequest& request);
    Envelope report(const ApiRequest& request);
    static nlohmann::json accountReply(const MakerAccount& account);

    MakerStore& m_store;
};
