#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

// A believable recent history of one user's measurements, in the forms the phone uploads
// them: yesterday's steps by the hour, last night's sleep, yesterday's heart rate every ten
// minutes, a week of workouts, two weeks of weighings and blood-pressure readings. The same
// moment gives the same records; times are in the local time zone.
class SampleHistory {
public:
    struct Upload {
        std::string requestName;
        std::vector<nlohmann::json> records;
    };

    static std::vector<Upload> forUser(std::int64_t userId, const std::string& deviceId, std::time_t now);

    // "yyyy-MM-dd HH:mm:ss" in the local time zone, as the phone writes times.
    static std::string localTimeText(std::time_t time);
    // Midnight that starts the local day of time, days later (negative: earlier).
    static std::time_t localMidnight(std::time_t time, int days = 0);
};
