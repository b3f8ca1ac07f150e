/*
 * Makes a shared workout-calorie request, to be filled from records before the base's send posts
 * it.
 */
#pragma once

#include "QVDeviceManager/Interface/DeviceManager/QVMeasurementUploadRequest.h"
#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"

#include <memory>
#include <vector>

// Uploads workout calories under "caloriesList".
class QVSyncRunCaloriesRequest : public QVMeasurementUploadRequest {
public:
    static std::shared_ptr<QVSyncRunCaloriesRequest> make() { return std::make_shared<QVSyncRunCaloriesRequest>(); }
    QVSyncRunCaloriesRequest();

    // Each record is dereferenced, so none may be null; an empty vector gives an empty list.
    void setRequestParameters(const std::vector<std::shared_ptr<RunningCaloriesData>>& records);
};
