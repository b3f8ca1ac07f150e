#pragma once

#include "QVNetwork/QVBaseRequest.h"

// The tenant configuration file, downloaded from a fixed address on the content host.
class JXDownConfigJsonRequest : public QVBaseRequest {
public:
    static constexpr const char* kPath = "/common/qv/config.json";
    // Where the user defaults keep the logged-in tenant's entry of the file.
    static constexpr const char* kTenantConfigKey = "tenantConfigJson";

    JXDownConfigJsonRequest();

    std::optional<std::string> requestUrl() const override;
};
