/*
 * Declares the upload request for weighings: create it with make(), then fill it through
 * setRequestParameters before it is sent, as the constructor adds no records.
 */
#pragma once

#include "QVDeviceManager/Interface/DeviceManager/QVMeasurementUploadRequest.h"
#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"

#include <memory>
#include <vector>

// Uploads weighings under "recordList".
class QVUploadBtDeviceWeightRequest : public QVMeasurementUploadRequest {
public:
    static std::shared_ptr<QVUploadBtDeviceWeightRequest> make() { return std::make_shared<QVUploadBtDeviceWeightRequest>(); }
    QVUploadBtDeviceWeightRequest();

    void setRequestParameters(const std::vector<std::shared_ptr<WeightData>>& records);
};
