#pragma once

#include "QVDeviceManager/Interface/DeviceManager/QVMeasurementUploadRequest.h"
#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"

#include <memory>

// Uploads one blood-pressure reading; its keys are the body itself.
class QVUploadBpDataRequest : public QVMeasurementUploadRequest {
public:
    static std::shared_ptr<QVUploadBpDataRequest> make() { return std::make_shared<QVUploadBpDataRequest>(); }
    QVUploadBpDataRequest();

    const std::shared_ptr<QVBloodPressureData>& bpData() const { return m_bpData; }
    // Unset texts and the unset temperature leave their keys out.
    void setBpData(std::shared_ptr<QVBloodPressureData> bpData);

private:
    std::shared_ptr<QVBloodPressureData> m_bpData;
};
