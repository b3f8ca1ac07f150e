#pragma once

#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"

#include <functional>
#include <memory>
#include <vector>

// Sends a scale's weighings in one request; the completion runs once, on the reply's
// background queue: YES only for a reply whose "code" is 200.
class QVScalesSyncDataManager {
public:
    using Completion = std::function<void(bool isSuccess)>;

    static QVScalesSyncDataManager& shareInstance();

    void syncWeightData(const std::vector<std::shared_ptr<WeightData>>& records, Completion completion);

private:
    QVScalesSyncDataManager() = default;
};
