/*
 * Makes a shared heart-rate request, to be filled from records before the base's send posts it.
 */
#pragma once

#include "QVDeviceManager/Interface/DeviceManager/QVMeasurementUploadRequest.h"
#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"

#include <memory>
#include <vector>

// Uploads heart-rate records under "heartRateList".
class QVSyncHeartRateRequest : public QVMeasurementUploadRequest {
public:
    static std::shared_ptr<QVSyncHeartRateRequest> make() { return std::make_shared<QVSyncHeartRateRequest>(); }
    QVSyncHeartRateRequest();

    // Each record is dereferenced, so none may be null; an empty vector gives an empty list.
    void setRequestParameters(const std::vector<std::shared_ptr<HeartRateData>>& records);
};
