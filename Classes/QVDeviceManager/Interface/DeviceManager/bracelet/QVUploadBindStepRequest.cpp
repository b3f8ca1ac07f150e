#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadBindStepRequest.h"

QVUploadBindStepRequest::QVUploadBindStepRequest()
    : QVMeasurementUploadRequest("QVUploadBraceletStep")
{
}

void QVUploadBindStepRequest::setRequestParameters(const std::vector<std::shared_ptr<WalkingData>>& records)
{
    // A band hands over its day in thousands of records: each is written straight into the
    // list's text, its keys in the order a dictionary of them would have.
    std::string list;
    list.reserve(2 + records.size() * 200);
    list += '[';
    auto now = nowSeconds();
    for (const auto& record : records) {
        if (list.size() > 1)
            list += ',';
        list += "{\"calories\":";
        appendJSONNumber(list, record->calories);
        list += ",\"dataSource\":3,\"deviceId\":";
        appendJSONText(list, record->deviceId);
        list += ",\"distance\":";
        appendJSONNumber(list, record->distance);
        list += ",\"id\":";
        appendJSONText(list, record->dataId);
        list += ",\"measurementTime\":";
        appendJSONNumber(list, record->measurementTime);
        list += ",\"requestTime\":";
        appendJSONNumber(list, now);
        list += ",\"step\":";
        appendJSONNumber(list, record->step);
        list += ",\"userId\":";
        appendJSONNumber(list, record->userId);
        list += '}';
    }
    list += ']';
    setRecordListText("list", std::move(list));
}
