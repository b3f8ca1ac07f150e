#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadBindStepRequest.h"

QVUploadBindStepRequest::QVUploadBindStepRequest()
    : QVMeasurementUploadRequest("QVUploadBraceletStep")
{
}

void QVUploadBindStepRequest::setRequestParameters(const std::vector<std::shared_ptr<WalkingData>>& records)
{
    Value list = Value::array();
    auto now = nowSeconds();
    for (const auto& record : records) {
        Value& item = list.emplace_back(Value::object());
        item["id"] = record->dataId;
        item["userId"] = record->userId;
        item["deviceId"] = record->deviceId;
        item["measurementTime"] = record->measurementTime;
        item["step"] = record->step;
        item["calories"] = record->calories;
        item["distance"] = record->distance;
        item["dataSource"] = 3;
        item["requestTime"] = now;
    }
    setRecordList("list", std::move(list));
}
