#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadRunRecordRequest.h"

QVUploadRunRecordRequest::QVUploadRunRecordRequest()
    : QVMeasurementUploadRequest("QVUploadRunRecord")
{
}

void QVUploadRunRecordRequest::setRequestParameters(const std::vector<std::shared_ptr<QVBaseSportData>>& records)
{
    Value list = Value::array();
    auto created = timeToStr(nowSeconds());
    for (const auto& record : records) {
        list.push_back({
            { "userId", numberOr(record->userId, "") },
            { "id", record->dataId },
            { "deviceId", record->deviceId },
            { "startTime", timeToStr(record->startTime) },
            { "endTime", timeToStr(record->endTime) },
            { "step", record->totalStep },
            { "calories", record->calories },
            { "distance", record->distance },
            { "exerciseTime", record->exerciseTime },
            { "maxHeartRate", record->maxHeartRate },
            { "maxStepRate", record->maxSportFrequency },
            { "avgHeartRate", record->avgHeartRate },
            { "avgStepRate", record->avgSportFrequency },
            { "dataSource", 3 },
            { "dataType", 1 },
            { "exerciseType", record->exerciseType },
            { "created", created },
        });
    }
    setRecordList("list", std::move(list));
}
