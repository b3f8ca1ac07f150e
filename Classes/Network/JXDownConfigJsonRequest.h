#pragma once

#include "QVNetwork/QVBaseRequest.h"

// The tenant configuration file, downloaded from a fixed address on the content host.
class JXDownConfigJsonRequest : public QVBaseRequest {
public:
    static constexpr const char* kPath = "/common/qv/config.json";

    JXDownConfigJsonRequest();

    std::optional<std::string> requestUrl() const override;
};
