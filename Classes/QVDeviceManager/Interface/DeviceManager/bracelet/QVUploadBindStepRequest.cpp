#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadBindStepRequest.h"

QVUploadBindStepRequest::QVUploadBindStepRequest()
    : QVMeasurementUploadRequest("QVUploadBraceletStep")
{
}

void QVUploadBindStepRequest::setRequestParameters(const std::vector<std::shared_ptr<WalkingData>>& records)
{
    // A band hands over its day in thousands of records: each is written straight into the
    // bytes of the body, its keys in the order a dictionary of them would have.
    auto list = jsonTextMember("list");
    list.reserve(2 + records.size() * 200);
    list.append('[');
    std::string requestTime;
    appendJSONNumber(requestTime, nowSeconds());
    // A transfer's records share their device and user: their texts are written once.
    std::string deviceText, userText;
    const std::string* device = nullptr;
    long long user = 0;
    // Each record's text is written here first, where it stays in the cache, then copied whole.
    std::string item;
    for (const auto& record : records) {
        if (!device || record->deviceId != *device) {
            device = &record->deviceId;
            deviceText.clear();
            appendJSONText(deviceText, *device);
        }
        if (userText.empty() || record->userId != user) {
            user = record->userId;
            userText.clear();
            appendJSONNumber(userText, user);
        }
        item.assign(item.empty() ? "{\"calories\":" : ",{\"calories\":");
        appendJSONNumber(item, record->calories);
        item += ",\"dataSource\":3,\"deviceId\":";
        item += deviceText;
        item += ",\"distance\":";
        appendJSONNumber(item, record->distance);
        item += ",\"id\":";
        appendJSONText(item, record->dataId);
        item += ",\"measurementTime\":";
        appendJSONNumber(item, record->measurementTime);
        item += ",\"requestTime\":";
        item += requestTime;
        item += ",\"step\":";
        appendJSONNumber(item, record->step);
        item += ",\"userId\":";
        item += userText;
        item += '}';
        list.append(item);
    }
    list.append(']');
    setRecordListText(std::move(list));
}
