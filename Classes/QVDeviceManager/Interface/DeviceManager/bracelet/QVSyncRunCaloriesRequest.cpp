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
        if (!text.empty())
            text += ',';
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
    double created = NSDate::date().timeIntervalSince1970();
    for (const auto& record : records) {
        list.push_back({
            { "userId", record->userId },
            { "id", record->dataId },
            { "deviceId", record->deviceId },
            { "startTime", record->measurementTime },
            { "calories", joinedCalories(record->calorieList) },
            { "timeUnit", record->utcoffset },
            { "quantity", record->calorieList.size() },
            { "created", created },
        });
    }
    setRecordList("caloriesList", std::move(list));
}
