/*
 * A request for sending sleep records to the server: make gives a shared instance, and
 * setRequestParameters then fills it with one object per record, status list included.
 */
#pragma once

#include "QVDeviceManager/Interface/DeviceManager/QVMeasurementUploadRequest.h"
#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"

#include <memory>
#include <vector>

// Uploads sleep records under "sleepOriginRecords".
class QVUploadeBindSleepRequest : public QVMeasurementUploadRequest {
public:
    static std::shared_ptr<QVUploadeBindSleepRequest> make() { return std::make_shared<QVUploadeBindSleepRequest>(); }
    QVUploadeBindSleepRequest();

    void setRequestParameters(const std::vector<std::shared_ptr<SleepingData>>& records);
};
