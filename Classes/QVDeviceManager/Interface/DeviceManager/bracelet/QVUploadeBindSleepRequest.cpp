/*
 * Turns sleep records into the JSON body of one upload request, one object per record, handed to
 * the base class as a single array. No record may be null, since each is dereferenced unchecked.
 */
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadeBindSleepRequest.h"

QVUploadeBindSleepRequest::QVUploadeBindSleepRequest()
    : QVMeasurementUploadRequest("QVUploadBraceletSleep")
{
}

void QVUploadeBindSleepRequest::setRequestParameters(const std::vector<std::shared_ptr<SleepingData>>& records)
{
    Value list = Value::array();
    for (const auto& record : records) {
        Value& item = list.emplace_back(Value::object());
        item["id"] = record->dataId;
        item["userId"] = numberOr(record->userId, "");
        item["deviceId"] = record->deviceId;
        item["uploadChanel"] = 1;
        item["measurementDate"] = timeToStr(record->measurementTime);
        item["levelSet"] = hexStringFromList(record->statusList);
        item["timeUnit"] = 5;
        // Counts the entries of statusList, not the characters of the hex text in levelSet.
        item["uploadNum"] = record->statusList.size();
        item["model"] = record->model;
        item["softwareVersion"] = record->softVer;
        item["created"] = timeToStr(record->createTime);
    }
    setRecordList("sleepOriginRecords", std::move(list));
}
