#pragma once

#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"

#include <functional>
#include <memory>

// Sends one blood-pressure reading per request. The completion runs once, on the reply's
// background queue: whether the reply's "code" is 200, whether an envelope with a code came
// back at all, and the reply's code (0 without one).
class QVBloodPressureSyncDataManager {
public:
    using Completion = std::function<void(bool isSuccess, bool replied, long code)>;

    static QVBloodPressureSyncDataManager& shareInstance();

    void syncBpData(const std::shared_ptr<QVBloodPressureData>& record, Completion completion);

private:
    QVBloodPressureSyncDataManager() = default;
};
