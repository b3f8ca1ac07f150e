/*
 * Turns each aerobics record into one dictionary that mixes the record's own values with fixed
 * ones, and sets the result as the body's list.
 */
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadAerobicsRequest.h"

QVUploadAerobicsRequest::QVUploadAerobicsRequest()
    : QVMeasurementUploadRequest("QVUploadAerobics")
{
}

void QVUploadAerobicsRequest::setRequestParameters(const std::vector<std::shared_ptr<QVBaseSportData>>& records)
{
    Value list = Value::array();
    // Date text here, where the heart-rate requests send a number; made once, so the batch shares
    // it.
    auto created = timeToStr(nowSeconds());
    for (const auto& record : records) {
        Value& item = list.emplace_back(Value::object());
        item["userId"] = record->userId;
        item["sportId"] = record->dataId;
        item["deviceId"] = record->deviceId;
        item["measurementTime"] = record->exerciseTime;
        item["distance"] = record->distance;
        item["dataSource"] = 3;
        item["dataType"] = record->sportSubMode;
        // Only mode 11 is singled out; any other, 0 included, goes out as 2.
        item["aerobicsType"] = record->sportMode == 11 ? 1 : 2;
        item["age"] = 0;
        item["sex"] = 0;
        item["weight"] = 0;
        item["heartRates"] = record->avgHeartRate;
        item["created"] = created;
    }
    setRecordList("list", std::move(list));
}
