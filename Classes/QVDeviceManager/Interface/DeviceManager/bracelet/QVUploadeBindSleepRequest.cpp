#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadeBindSleepRequest.h"

QVUploadeBindSleepRequest::QVUploadeBindSleepRequest()
    : QVMeasurementUploadRequest("QVUploadBraceletSleep")
{
}

void QVUploadeBindSleepRequest::setRequestParameters(const std::vector<std::shared_ptr<SleepingData>>& records)
{
    Value list = Value::array();
    for (const auto& record : records) {
        list.push_back({
            { "id", record->dataId },
            { "userId", numberOr(record->userId, "") },
            { "deviceId", record->deviceId },
            { "uploadChanel", 1 },
            { "measurementDate", timeToStr(record->measurementTime) },
            { "levelSet", hexStringFromList(record->statusList) },
            { "timeUnit", 5 },
            { "uploadNum", record->statusList.size() },
            { "model", record->model },
            { "softwareVersion", record->softVer },
            { "created", timeToStr(record->createTime) },
        });
    }
    setRecordList("sleepOriginRecords", std::move(list));
}
