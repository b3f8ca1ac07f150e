#pragma once

#include "QVNetwork/QVBaseRequest.h"

#include <memory>
#include <optional>
#include <string>

// Reports the phone's time zone for a device, to the device-API host rather than the request
// map's API host. Its body is set as a whole.
class QVUploadTimezoneRequest : public QVBaseRequest {
public:
    static std::shared_ptr<QVUploadTimezoneRequest> make() { return std::make_shared<QVUploadTimezoneRequest>(); }
    QVUploadTimezoneRequest();

    // "/sdk/timezone" on the device-API host; nothing while that host is unknown.
    std::optional<std::string> requestUrl() const override;
};
