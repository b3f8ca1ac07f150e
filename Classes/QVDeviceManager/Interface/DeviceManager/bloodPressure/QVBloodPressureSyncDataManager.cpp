/*
 * Posts a single blood-pressure reading as its own request and reduces the reply to three plain
 * values for the completion. The manager keeps no record of uploads; each one lives in its request
 * and callback.
 */
#include "QVDeviceManager/Interface/DeviceManager/bloodPressure/QVBloodPressureSyncDataManager.h"

#include "QVDeviceManager/Interface/DeviceManager/bloodPressure/QVUploadBpDataRequest.h"

QVBloodPressureSyncDataManager& QVBloodPressureSyncDataManager::shareInstance()
{
    static QVBloodPressureSyncDataManager* instance = new QVBloodPressureSyncDataManager();
    return *instance;
}

void QVBloodPressureSyncDataManager::syncBpData(const std::shared_ptr<QVBloodPressureData>& record, Completion completion)
{
    auto request = QVUploadBpDataRequest::make();
    request->setBpData(record);
    QVMeasurementUploadRequest::send(request, [completion](const std::optional<QVReplyEnvelope>& reply) {
        // A body that is no envelope (an HTTP 500 page, say) says nothing about the reading.
        bool replied = reply && reply->hasCode;
        // The completion may be empty. A failed transport gives it false, false and 0.
        if (completion)
            completion(reply && reply->isSuccess(), replied, reply ? reply->code : 0);
    });
}
