/*
 * Turns each heart-rate record into one dictionary, with its samples packed into a hexadecimal
 * text, and hands the finished list to the base class.
 */
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVSyncHeartRateRequest.h"

QVSyncHeartRateRequest::QVSyncHeartRateRequest()
    : QVMeasurementUploadRequest("QVSyncHeartRate")
{
}

void QVSyncHeartRateRequest::setRequestParameters(const std::vector<std::shared_ptr<HeartRateData>>& records)
{
    Value list = Value::array();
    // Read once, so the whole batch carries one stamp, in both "created" and "updated".
    auto now = nowMilliseconds();
    for (const auto& record : records) {
        Value& item = list.emplace_back(Value::object());
        item["userId"] = numberOr(record->userId, "");
        item["deviceId"] = record->deviceId;
        item["quantityOfHeartRate"] = record->heartRateList.size();
        // Twice as many characters as quantityOfHeartRate: samples 72 and 80 give "4850".
        item["heartRates"] = hexStringFromList(record->heartRateList);
        item["measurementDate"] = timeTextOr(record->measurementDate, "");
        // Devices that leave out the sample spacing sample every five minutes.
        item["utcOffSet"] = numberOr(record->utcoffset, 300);
        item["updated"] = now;
        item["created"] = now;
    }
    setRecordList("heartRateList", std::move(list));
}
