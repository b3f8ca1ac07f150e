/*
 * A request for sending step records to the server: make gives a shared instance, and
 * setRequestParameters then writes the records, none of them null, as its JSON list.
 */
#pragma once

#include "QVDeviceManager/Interface/DeviceManager/QVMeasurementUploadRequest.h"
#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"

#include <memory>
#include <vector>

// Uploads step records under "list".
class QVUploadBindStepRequest : public QVMeasurementUploadRequest {
public:
    static std::shared_ptr<QVUploadBindStepRequest> make() { return std::make_shared<QVUploadBindStepRequest>(); }
    QVUploadBindStepRequest();

    void setRequestParameters(const std::vector<std::shared_ptr<WalkingData>>& records);
};
