/*
 * Makes a shared request for heart rates taken during workouts, to be filled from records before
 * the base's send posts it.
 */
#pragma once

#include "QVDeviceManager/Interface/DeviceManager/QVMeasurementUploadRequest.h"
#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"

#include <memory>
#include <vector>

// Uploads heart rates taken during workouts under "sportHeartRateAnalysisList".
class QVSyncSportHeartRateRequest : public QVMeasurementUploadRequest {
public:
    static std::shared_ptr<QVSyncSportHeartRateRequest> make() { return std::make_shared<QVSyncSportHeartRateRequest>(); }
    QVSyncSportHeartRateRequest();

    // Each record is dereferenced, so none may be null; an empty vector gives an empty list.
    void setRequestParameters(const std::vector<std::shared_ptr<HeartRateData>>& records);
};
