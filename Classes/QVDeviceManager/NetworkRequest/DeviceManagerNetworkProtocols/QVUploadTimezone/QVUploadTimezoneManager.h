#pragma once

#include <optional>
#include <string>

// Tells the server the phone's time zone for a device. Fire and forget: the reply is not read.
class QVUploadTimezoneManager {
public:
    static QVUploadTimezoneManager& shareInstance();

    // Body {"model", "mac", "zone", "ts"}; a missing model, MAC address or zone is sent as "".
    void RequestSyncTimezoneWithModel(const std::optional<std::string>& model, const std::optional<std::string>& mac);

    // The local time zone's name.
    static std::string getZoneStr();
    // Now in whole seconds since 1970, rounded.
    static long long currentTimestamp();

private:
    QVUploadTimezoneManager() = default;
};
