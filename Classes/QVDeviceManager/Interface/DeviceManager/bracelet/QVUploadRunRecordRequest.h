/*
 * A request for sending workout summaries to the server: make gives a shared instance, and
 * setRequestParameters then replaces the bare request's content with one object per record.
 */
#pragma once

#include "QVDeviceManager/Interface/DeviceManager/QVMeasurementUploadRequest.h"
#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"

#include <memory>
#include <vector>

// Uploads workout summaries under "list".
class QVUploadRunRecordRequest : public QVMeasurementUploadRequest {
public:
    static std::shared_ptr<QVUploadRunRecordRequest> make() { return std::make_shared<QVUploadRunRecordRequest>(); }
    QVUploadRunRecordRequest();

    void setRequestParameters(const std::vector<std::shared_ptr<QVBaseSportData>>& records);
};
