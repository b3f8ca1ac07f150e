#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadBindStepRequest.h"

QVUploadBindStepRequest::QVUploadBindStepRequest()
    : QVMeasurementUploadRequest("QVUploadBraceletStep")
{
}

void QVUploadBindStepRequest::setRequestParameters(const std::vector<std::shared_ptr<WalkingData>>& records)
{
    // A band hands over its day in thousands of records: each is written straight into the
    // bytes of the body, its keys in the order a dictionary of them would have.
    auto body = jsonTextValueStart("list");
    body.reserve(body.size() + 3 + records.size() * 200);
    body.push_back('[');
    auto now = nowSeconds();
    // Each record's text is written here first, where it stays in the cache, then copied whole.
    std::string item;
    for (const auto& record : records) {
        item.assign(body.back() == '[' ? "" : ",");
        item += "{\"calories\":";
        appendJSONNumber(item, record->calories);
        item += ",\"dataSource\":3,\"deviceId\":";
        appendJSONText(item, record->deviceId);
        item += ",\"distance\":";
        appendJSONNumber(item, record->distance);
        item += ",\"id\":";
        appendJSONText(item, record->dataId);
        item += ",\"measurementTime\":";
        appendJSONNumber(item, record->measurementTime);
        item += ",\"requestTime\":";
        appendJSONNumber(item, now);
        item += ",\"step\":";
        appendJSONNumber(item, record->step);
        item += ",\"userId\":";
        appendJSONNumber(item, record->userId);
        item += '}';
        body.insert(body.end(), item.begin(), item.end());
    }
    body.push_back(']');
    setRecordListText("list", std::move(body));
}
