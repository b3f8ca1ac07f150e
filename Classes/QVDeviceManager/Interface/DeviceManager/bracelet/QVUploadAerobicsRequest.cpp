#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadAerobicsRequest.h"

QVUploadAerobicsRequest::QVUploadAerobicsRequest()
    : QVMeasurementUploadRequest("QVUploadAerobics")
{
}

void QVUploadAerobicsRequest::setRequestParameters(const std::vector<std::shared_ptr<QVBaseSportData>>& records)
{
    Value list = Value::array();
    auto created = timeToStr(nowSeconds());
    for (const auto& record : records) {
        list.push_back({
            { "userId", record->userId },
            { "sportId", record->dataId },
            { "deviceId", record->deviceId },
            { "measurementTime", record->exerciseTime },
            { "distance", record->distance },
            { "dataSource", 3 },
            { "dataType", record->sportSubMode },
            { "aerobicsType", record->sportMode == 11 ? 1 : 2 },
            { "age", 0 },
            { "sex", 0 },
            { "weight", 0 },
            { "heartRates", record->avgHeartRate },
            { "created", created },
        });
    }
    setRecordList("list", std::move(list));
}
