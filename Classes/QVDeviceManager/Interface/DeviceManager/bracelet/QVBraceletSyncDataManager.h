#pragma once

#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"

#include <functional>
#include <memory>
#include <vector>

// Sends the wristband's records, one request per batch. Every block runs once, on the
// background queue of the reply: YES only for a reply whose "code" is 200.
class QVBraceletSyncDataManager {
public:
    using SyncBlock = std::function<void(bool isSuccess)>;

    static QVBraceletSyncDataManager& shareInstance();

    void syncBindStep(const std::vector<std::shared_ptr<WalkingData>>& records, SyncBlock block);
    void syncSleepData(const std::vector<std::shared_ptr<SleepingData>>& records, SyncBlock block);
    void syncHeartRateData(const std::vector<std::shared_ptr<HeartRateData>>& records, SyncBlock block);
    void syncSportData(const std::vector<std::shared_ptr<QVBaseSportData>>& records, SyncBlock block);
    void syncSportHeartRateData(const std::vector<std::shared_ptr<HeartRateData>>& records, SyncBlock block);
    void syncRunCaloriesData(const std::vector<std::shared_ptr<RunningCaloriesData>>& records, SyncBlock block);
    void syncOxSportData(const std::vector<std::shared_ptr<QVBaseSportData>>& records, SyncBlock block);

private:
    QVBraceletSyncDataManager() = default;
};
