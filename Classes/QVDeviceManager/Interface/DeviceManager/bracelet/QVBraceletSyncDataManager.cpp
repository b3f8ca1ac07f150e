/*
 * Uploads wristband records, with one request class for each sync method. Those methods only
 * choose the request type; the shared template makes the request, fills it from the records, sends
 * it and narrows the reply to a success flag. Nothing is kept between calls, so the block is the
 * caller's only word on the outcome.
 */
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVBraceletSyncDataManager.h"

#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVSyncHeartRateRequest.h"
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVSyncRunCaloriesRequest.h"
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVSyncSportHeartRateRequest.h"
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadAerobicsRequest.h"
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadBindStepRequest.h"
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadRunRecordRequest.h"
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadeBindSleepRequest.h"

namespace {

// Request needs a static make() and a setRequestParameters that accepts these records; Record is
// deduced from the argument, so a request type for other records does not compile. An empty vector
// is not filtered out here: its request is sent all the same.
template<typename Request, typename Record>
void sync(const std::vector<std::shared_ptr<Record>>& records, const QVBraceletSyncDataManager::SyncBlock& block)
{
    auto request = Request::make();
    request->setRequestParameters(records);
    QVMeasurementUploadRequest::send(request, [block](const std::optional<QVReplyEnvelope>& reply) {
        // A failed transport and a refusing reply both end as false, so the caller cannot tell
        // them apart. The block may be empty.
        if (block)
            block(reply && reply->isSuccess());
    });
}

}

QVBraceletSyncDataManager& QVBraceletSyncDataManager::shareInstance()
{
    static QVBraceletSyncDataManager* instance = new QVBraceletSyncDataManager();
    return *instance;
}

void QVBraceletSyncDataManager::syncBindStep(const std::vector<std::shared_ptr<WalkingData>>& records, SyncBlock block)
{
    sync<QVUploadBindStepRequest>(records, block);
}

void QVBraceletSyncDataManager::syncSleepData(const std::vector<std::shared_ptr<SleepingData>>& records, SyncBlock block)
{
    sync<QVUploadeBindSleepRequest>(records, block);
}

void QVBraceletSyncDataManager::syncHeartRateData(const std::vector<std::shared_ptr<HeartRateData>>& records, SyncBlock block)
{
    sync<QVSyncHeartRateRequest>(records, block);
}

void QVBraceletSyncDataManager::syncSportData(const std::vector<std::shared_ptr<QVBaseSportData>>& records, SyncBlock block)
{
    sync<QVUploadRunRecordRequest>(records, block);
}

void QVBraceletSyncDataManager::syncSportHeartRateData(const std::vector<std::shared_ptr<HeartRateData>>& records, SyncBlock block)
{
    // Takes the same record type as syncHeartRateData, so the compiler would not notice the two
    // request types being swapped.
    sync<QVSyncSportHeartRateRequest>(records, block);
}

void QVBraceletSyncDataManager::syncRunCaloriesData(const std::vector<std::shared_ptr<RunningCaloriesData>>& records, SyncBlock block)
{
    sync<QVSyncRunCaloriesRequest>(records, block);
}

void QVBraceletSyncDataManager::syncOxSportData(const std::vector<std::shared_ptr<QVBaseSportData>>& records, SyncBlock block)
{
    // Shares its record type with syncSportData; only the request named here makes these records
    // go out as aerobics.
    sync<QVUploadAerobicsRequest>(records, block);
}
