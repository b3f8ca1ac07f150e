#pragma once

#include "QVNetwork/QVBaseRequest.h"

#include <optional>
#include <string>

// Reports the system time zone for a device: its MAC address without colons, its model, the
// time in milliseconds and the zone's name.
class QVReportTimezoneRequest : public QVBaseRequest {
public:
    QVReportTimezoneRequest(const std::optional<std::string>& mac, const std::optional<std::string>& model);
};
