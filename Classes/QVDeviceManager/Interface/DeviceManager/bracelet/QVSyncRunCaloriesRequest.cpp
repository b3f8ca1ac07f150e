/*
 * Turns each workout calorie record into one dictionary, with the calorie series joined into a
 * single comma-separated text. Apart from that text, the record's values are passed on as stored,
 * with no fallback for zero.
 */
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVSyncRunCaloriesRequest.h"

#include "foundation/NSDate.h"

#include <cmath>
#include <cstdio>

namespace {

// Whole values without a fraction, as the device counts them.
std::string joinedCalories(const std::vector<double>& calories)
{
    std::string text;
    char number[32];
    for (double value : calories) {
        // Every number prints at least one character, so text is empty only before the first and
        // no comma leads.
        if (!text.empty())
            text += ',';
        // The bound keeps the cast within long long. 12.0 gives "12"; 12.5 takes the other branch
        // and gives "12.5".
        if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
            std::snprintf(number, sizeof number, "%lld", static_cast<long long>(value));
        else
            std::snprintf(number, sizeof number, "%.15g", value);
        text += number;
    }
    return text;
}

}

QVSyncRunCaloriesRequest::QVSyncRunCaloriesRequest()
    : QVMeasurementUploadRequest("QVSyncRunCalories")
{
}

void QVSyncRunCaloriesRequest::setRequestParameters(const std::vector<std::shared_ptr<RunningCaloriesData>>& records)
{
    Value list = Value::array();
    // Seconds with their fraction, not the whole milliseconds of nowMilliseconds(); one value
    // serves the whole batch.
    double created = NSDate::date().timeIntervalSince1970();
    for (const auto& record : records) {
        Value& item = list.emplace_back(Value::object());
        item["userId"] = record->userId;
        item["id"] = record->dataId;
        item["deviceId"] = record->deviceId;
        item["startTime"] = record->measurementTime;
        item["calories"] = joinedCalories(record->calorieList);
        item["timeUnit"] = record->utcoffset;
        item["quantity"] = record->calorieList.size();
        item["created"] = created;
    }
    setRecordList("caloriesList", std::move(list));
}
