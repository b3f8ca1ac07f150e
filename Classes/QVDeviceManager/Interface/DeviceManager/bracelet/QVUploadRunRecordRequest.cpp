/*
 * Turns finished sport records into the JSON body of one upload request. The constructor names the
 * request to its base class; setRequestParameters then builds one object per record and hands the
 * whole array to the base. The pointers are dereferenced unchecked, so none may be null; an empty
 * vector gives an empty array.
 */
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadRunRecordRequest.h"

QVUploadRunRecordRequest::QVUploadRunRecordRequest()
    : QVMeasurementUploadRequest("QVUploadRunRecord")
{
}

void QVUploadRunRecordRequest::setRequestParameters(const std::vector<std::shared_ptr<QVBaseSportData>>& records)
{
    Value list = Value::array();
    // Read once before the loop, so the records of one request all carry the same creation time.
    auto created = timeToStr(nowSeconds());
    for (const auto& record : records) {
        Value& item = list.emplace_back(Value::object());
        item["userId"] = numberOr(record->userId, "");
        item["id"] = record->dataId;
        item["deviceId"] = record->deviceId;
        item["startTime"] = timeToStr(record->startTime);
        item["endTime"] = timeToStr(record->endTime);
        item["step"] = record->totalStep;
        item["calories"] = record->calories;
        item["distance"] = record->distance;
        item["exerciseTime"] = record->exerciseTime;
        item["maxHeartRate"] = record->maxHeartRate;
        item["maxStepRate"] = record->maxSportFrequency;
        item["avgHeartRate"] = record->avgHeartRate;
        item["avgStepRate"] = record->avgSportFrequency;
        item["dataSource"] = 3;
        item["dataType"] = 1;
        item["exerciseType"] = record->exerciseType;
        item["created"] = created;
    }
    setRecordList("list", std::move(list));
}
