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
        list.push_back({
            { "id", record->dataId },
            { "userId", record->userId },
            { "deviceId", record->deviceId },
            { "measurementTime", record->measurementTime },
            { "step", record->step },
            { "calories", record->calories },
            { "distance", record->distance },
            { "dataSource", 3 },
            { "requestTime", now },
        });
    }
    setRecordList("list", std::move(list));
}
