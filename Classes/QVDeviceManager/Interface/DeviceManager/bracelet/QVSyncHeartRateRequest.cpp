#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVSyncHeartRateRequest.h"

QVSyncHeartRateRequest::QVSyncHeartRateRequest()
    : QVMeasurementUploadRequest("QVSyncHeartRate")
{
}

void QVSyncHeartRateRequest::setRequestParameters(const std::vector<std::shared_ptr<HeartRateData>>& records)
{
    Value list = Value::array();
    auto now = nowMilliseconds();
    for (const auto& record : records) {
        list.push_back({
            { "userId", numberOr(record->userId, "") },
            { "deviceId", record->deviceId },
            { "quantityOfHeartRate", record->heartRateList.size() },
            { "heartRates", hexStringFromList(record->heartRateList) },
            { "measurementDate", timeTextOr(record->measurementDate, "") },
            // Devices that leave out the sample spacing sample every five minutes.
            { "utcOffSet", numberOr(record->utcoffset, 300) },
            { "updated", now },
            { "created", now },
        });
    }
    setRecordList("heartRateList", std::move(list));
}
