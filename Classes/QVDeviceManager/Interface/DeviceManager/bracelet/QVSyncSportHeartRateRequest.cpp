#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVSyncSportHeartRateRequest.h"

QVSyncSportHeartRateRequest::QVSyncSportHeartRateRequest()
    : QVMeasurementUploadRequest("QVSyncSportHeartRate")
{
}

void QVSyncSportHeartRateRequest::setRequestParameters(const std::vector<std::shared_ptr<HeartRateData>>& records)
{
    Value list = Value::array();
    auto now = nowMilliseconds();
    for (const auto& record : records) {
        auto count = static_cast<long long>(record->heartRateList.size());
        Value end = record->measurementDate == 0 ? Value("") : Value(timeToStr(record->measurementDate + count * record->utcoffset));
        list.push_back({
            { "userId", numberOr(record->userId, "") },
            { "deviceId", record->deviceId },
            { "heartRates", hexStringFromList(record->heartRateList) },
            { "beginMeasurementDate", timeTextOr(record->measurementDate, "") },
            { "endMeasurementDate", std::move(end) },
            { "quantityOfHeartRate", count },
            { "maxHeartRate", "" },
            { "minHeartRate", "" },
            { "exetimeCpm", "" },
            { "exetimeLf", "" },
            { "exetimeSup", "" },
            { "created", now },
            { "updated", now },
        });
    }
    setRecordList("sportHeartRateAnalysisList", std::move(list));
}
