/*
 * Wraps a batch of weighings in an upload request and reduces the reply to a yes or no for the
 * caller.
 */
#include "QVDeviceManager/Interface/DeviceManager/scales/QVScalesSyncDataManager.h"

#include "QVDeviceManager/Interface/DeviceManager/scales/QVUploadBtDeviceWeightRequest.h"

#include <cstdio>

QVScalesSyncDataManager& QVScalesSyncDataManager::shareInstance()
{
    // Created on first use and never deleted, so no destructor runs at exit.
    static QVScalesSyncDataManager* instance = new QVScalesSyncDataManager();
    return *instance;
}

void QVScalesSyncDataManager::syncWeightData(const std::vector<std::shared_ptr<WeightData>>& records, Completion completion)
{
    std::fputs("----------同步体重数据-----------\n", stderr);
    auto request = QVUploadBtDeviceWeightRequest::make();
    request->setRequestParameters(records);
    QVMeasurementUploadRequest::send(request, [completion](const std::optional<QVReplyEnvelope>& reply) {
        // The completion may be empty; a missing reply counts as failure.
        if (completion)
            completion(reply && reply->isSuccess());
    });
}
