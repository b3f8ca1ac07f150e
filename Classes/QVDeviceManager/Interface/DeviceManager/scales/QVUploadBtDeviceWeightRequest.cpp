/*
 * Turns weight records into the array of objects that a weighing upload carries, in the order
 * given.
 */
#include "QVDeviceManager/Interface/DeviceManager/scales/QVUploadBtDeviceWeightRequest.h"

QVUploadBtDeviceWeightRequest::QVUploadBtDeviceWeightRequest()
    : QVMeasurementUploadRequest("QVUploadBtDeviceWeight")
{
}

void QVUploadBtDeviceWeightRequest::setRequestParameters(const std::vector<std::shared_ptr<WeightData>>& records)
{
    Value list = Value::array();
    // Each pointer is dereferenced unchecked, so no record may be null.
    for (const auto& record : records) {
        Value& item = list.emplace_back(Value::object());
        item["id"] = record->dataId;
        item["deviceId"] = record->deviceId;
        item["measurementTime"] = record->measurementDate;
        // A weight of exactly 0 goes out as the text "0"; 63.5 stays a number.
        item["weight"] = record->weight == 0 ? Value("0") : Value(record->weight);
        item["resistance50k"] = record->resistance50K;
        item["heartRate"] = 0;
    }
    setRecordList("recordList", std::move(list));
}
