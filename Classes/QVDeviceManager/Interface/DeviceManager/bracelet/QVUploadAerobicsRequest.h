/*
 * A request for sending a batch of sport records to the server: make gives a shared instance, and
 * setRequestParameters then fills it with the records to upload.
 */
#pragma once

#include "QVDeviceManager/Interface/DeviceManager/QVMeasurementUploadRequest.h"
#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"

#include <memory>
#include <vector>

// Uploads aerobic workouts under "list".
class QVUploadAerobicsRequest : public QVMeasurementUploadRequest {
public:
    static std::shared_ptr<QVUploadAerobicsRequest> make() { return std::make_shared<QVUploadAerobicsRequest>(); }
    QVUploadAerobicsRequest();

    void setRequestParameters(const std::vector<std::shared_ptr<QVBaseSportData>>& records);
};
