#include "QVDeviceManager/Interface/DeviceManager/scales/QVUploadBtDeviceWeightRequest.h"

QVUploadBtDeviceWeightRequest::QVUploadBtDeviceWeightRequest()
    : QVMeasurementUploadRequest("QVUploadBtDeviceWeight")
{
}

void QVUploadBtDeviceWeightRequest::setRequestParameters(const std::vector<std::shared_ptr<WeightData>>& records)
{
    Value list = Value::array();
    for (const auto& record : records) {
        list.push_back({
            { "id", record->dataId },
            { "deviceId", record->deviceId },
            { "measurementTime", record->measurementDate },
            { "weight", record->weight == 0 ? Value("0") : Value(record->weight) },
            { "resistance50k", record->resistance50K },
            { "heartRate", 0 },
        });
    }
    setRecordList("recordList", std::move(list));
}
