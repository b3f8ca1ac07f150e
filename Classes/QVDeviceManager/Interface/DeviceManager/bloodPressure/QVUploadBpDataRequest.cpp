/*
 * Writes one reading's values straight into the request body, without a list around them.
 */
#include "QVDeviceManager/Interface/DeviceManager/bloodPressure/QVUploadBpDataRequest.h"

QVUploadBpDataRequest::QVUploadBpDataRequest()
    : QVMeasurementUploadRequest("QVUploadBpData")
{
}

void QVUploadBpDataRequest::setBpData(std::shared_ptr<QVBloodPressureData> bpData)
{
    // Stored even when null, so bpData() returns what was set last; a null record adds nothing to
    // the body.
    m_bpData = std::move(bpData);
    if (!m_bpData)
        return;
    const auto& record = *m_bpData;
    // These members go out even when zero or empty, unlike the three optional ones below.
    Value body {
        { "userId", record.userId },
        { "measurementDate", record.measurementDate },
        { "systolicPressure", record.systolicPressure },
        { "diastolicPressure", record.diastolicPressure },
        { "heartRate", record.heartRate },
        { "movementError", record.movementError },
        { "userNo", record.userNo },
    };
    if (!record.deviceId.empty())
        body["deviceId"] = record.deviceId;
    if (!record.remark.empty())
        body["remark"] = record.remark;
    if (record.temperature != 0)
        body["temperature"] = record.temperature;
    addDictionaryValue(body);
}
