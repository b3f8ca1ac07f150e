/*
 * Makes up a plausible history for one user: steps, sleep, heart rates, workouts, weights and
 * blood pressure, each batch labelled with the name of the request that would upload it. The
 * values come from fixed tables and formulas, not random numbers, so the same user, device, time
 * and time zone give the same records. Days are counted from local midnight, and the clock times
 * are added to that.
 */
#include "maker-server/SampleHistory.h"

#include <cmath>
#include <cstdio>

namespace {

// Two digits a value, low byte only: 56 and 70 become "3846". Values must stay within 0 to 255 to
// survive.
std::string hexOf(const std::vector<int>& values)
{
    std::string text;
    char digits[3];
    for (int value : values) {
        std::snprintf(digits, sizeof digits, "%02x", value & 0xFF);
        text += digits;
    }
    return text;
}

// The id depends on kind, user and record time alone, so building the history again on the same
// day repeats the ids.
std::string recordId(const char* kind, std::int64_t userId, std::int64_t time)
{
    return std::string(kind) + "-" + std::to_string(userId) + "-" + std::to_string(time);
}

// Steps of an ordinary weekday, hour by hour: a walk to work, lunch, a walk home.
constexpr int kStepsByHour[24] = { 0, 0, 0, 0, 0, 0, 120, 980, 1460, 310, 240, 380, 1120, 420, 260, 330, 290, 510, 1650, 870, 460, 220, 90, 0 };

// One sleep cycle in 5-minute samples: light, deep, light, REM, with a short waking at the end.
constexpr int kSleepCycle[] = { 2, 2, 2, 2, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 2, 0 };

} // namespace

std::string SampleHistory::localTimeText(std::time_t time)
{
    std::tm parts {};
    localtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

std::time_t SampleHistory::localMidnight(std::time_t time, int days)
{
    std::tm parts {};
    localtime_r(&time, &parts);
    // mktime() carries an out-of-range day over, so one day before the 1st is the last day of the
    // month before.
    parts.tm_mday += days;
    parts.tm_hour = 0;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    // Lets mktime() work out summer time for the new date; the flag of the old date could shift
    // the result by an hour.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

std::vector<SampleHistory::Upload> SampleHistory::forUser(std::int64_t userId, const std::string& deviceId, std::time_t now)
{
    std::vector<Upload> uploads;
    auto yesterday = localMidnight(now, -1);
    auto today = localMidnight(now);

    Upload steps { "QVUploadBraceletStep", {} };
    for (int hour = 0; hour < 24; ++hour) {
        if (!kStepsByHour[hour])
            continue;
        auto time = yesterday + hour * 3600;
        int count = kStepsByHour[hour];
        // 980 steps give 41.2 calories (411.6 rounded to 412, then divided by 10) and a distance
        // of 686. The time goes out in milliseconds.
        steps.records.push_back({ { "id", recordId("step", userId, time) }, { "userId", userId }, { "deviceId", deviceId },
            { "measurementTime", time * 1000 }, { "step", count }, { "calories", std::round(count * 0.42) / 10 },
            { "distance", count * 7 / 10 }, { "dataSource", 3 } });
    }
    uploads.push_back(std::move(steps));

    // Asleep at 23:10, up after 90 samples (7 h 30 min).
    std::vector<int> levels;
    // The cycle has 18 samples, or 90 minutes, so it runs exactly five times, from 23:10 to 06:40.
    for (std::size_t sample = 0; levels.size() < 90; ++sample)
        levels.push_back(kSleepCycle[sample % std::size(kSleepCycle)]);
    auto bedtime = today - 50 * 60;
    uploads.push_back({ "QVUploadBraceletSleep",
        { { { "id", recordId("sleep", userId, bedtime) }, { "userId", userId }, { "deviceId", deviceId }, { "uploadChanel", 1 },
            { "measurementDate", localTimeText(bedtime) }, { "levelSet", hexOf(levels) }, { "timeUnit", 5 },
            { "uploadNum", levels.size() }, { "model", "QV657-B" } } } });

    // Every ten minutes of yesterday, in six records of four hours: low at night, up by day,
    // a run in the evening.
    Upload heart { "QVSyncHeartRate", {} };
    for (int block = 0; block < 6; ++block) {
        auto start = yesterday + block * 4 * 3600;
        std::vector<int> rates;
        for (int sample = 0; sample < 24; ++sample) {
            double hour = block * 4 + sample / 6.0;
            double awake = hour >= 7 && hour < 23 ? 1 : 0;
            // 56 at night and 64 to 76 by day, with 70 more during the run: hour 19 gives 134. The
            // highest possible value, 146, still fits the two digits of hexOf().
            double rate = 56 + awake * (14 + 6 * std::sin(hour * 0.9)) + (hour >= 18.5 && hour < 19.2 ? 70 : 0);
            rates.push_back(static_cast<int>(std::lround(rate)));
        }
        heart.records.push_back({ { "userId", userId }, { "deviceId", deviceId }, { "quantityOfHeartRate", rates.size() },
            { "heartRates", hexOf(rates) }, { "measurementDate", localTimeText(start) }, { "utcOffSet", 600 } });
    }
    uploads.push_back(std::move(heart));

    // Four workouts in the last week: runs, a ride and a walk.
    struct Workout {
        int daysAgo, hour, type, minutes, calories, metres, avgHr, maxHr;
    };
    Upload runs { "QVUploadRunRecord", {} };
    // The last workout, yesterday at 18:30 for 41 minutes, is the run that raises the heart rates
    // above between 18.5 and 19.2; change the two together.
    for (auto workout : { Workout { 6, 7, 1, 32, 310, 5200, 148, 171 }, Workout { 4, 18, 3, 55, 420, 16800, 132, 158 },
             Workout { 3, 12, 2, 40, 160, 3400, 104, 121 }, Workout { 1, 18, 1, 41, 395, 6900, 151, 176 } }) {
        auto start = localMidnight(now, -workout.daysAgo) + workout.hour * 3600 + 30 * 60;
        // Type 3, the ride, has no steps; the others get 1.3 a metre, so 5200 metres make 6760.
        runs.records.push_back({ { "userId", userId }, { "id", recordId("run", userId, start) }, { "deviceId", deviceId },
            { "startTime", localTimeText(start) }, { "endTime", localTimeText(start + workout.minutes * 60) },
            { "step", workout.type == 3 ? 0 : workout.metres * 13 / 10 }, { "calories", workout.calories }, { "distance", workout.metres },
            { "exerciseTime", workout.minutes * 60 }, { "maxHeartRate", workout.maxHr }, { "avgHeartRate", workout.avgHr },
            { "dataSource", 3 }, { "dataType", 1 }, { "exerciseType", workout.type } });
    }
    uploads.push_back(std::move(runs));

    // A weighing each morning of the last two weeks, slowly going down.
    Upload weights { "QVUploadBtDeviceWeight", {} };
    Upload pressures { "QVUploadBpData", {} };
    for (int day = 13; day >= 0; --day) {
        auto morning = localMidnight(now, -day) + 7 * 3600 + 20 * 60;
        // Before 07:20 today's weighing has not happened yet and is left out, with its blood
        // pressure, leaving 13 weights instead of 14.
        if (morning > now)
            continue;
        // Falls by 0.09 a day with a small wobble, rounded to one decimal: 69.6 on day 13 and 68.4
        // on day 0.
        double kilograms = std::round((69.6 - (13 - day) * 0.09 + 0.25 * std::sin(day * 1.7)) * 10) / 10;
        weights.records.push_back({ { "id", recordId("weight", userId, morning) }, { "deviceId", deviceId }, { "measurementTime", morning * 1000 },
            { "weight", kilograms }, { "resistance50k", 505 + (day * 7) % 15 }, { "heartRate", 0 } });
        // Every second day also has a blood pressure reading; day 12 gives 120 over 74 with heart
        // rate 67.
        if (day % 2 == 0) {
            auto reading = morning + 10 * 60;
            pressures.records.push_back({ { "userId", userId }, { "measurementDate", reading * 1000 },
                { "systolicPressure", 116 + (day * 5) % 14 }, { "diastolicPressure", 74 + (day * 3) % 9 }, { "heartRate", 62 + day % 7 },
                { "deviceId", deviceId }, { "movementError", 0 }, { "userNo", 1 } });
        }
    }
    uploads.push_back(std::move(weights));
    uploads.push_back(std::move(pressures));
    return uploads;
}
