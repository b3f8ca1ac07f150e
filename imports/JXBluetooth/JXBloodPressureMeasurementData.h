#pragma once

#include "JXBluetooth/JXMeasurementData.h"

#include <cstdint>

// One blood-pressure reading in mmHg with the pulse; irregularPulseDetection is 1 when the
// monitor saw an irregular pulse.
class JXBloodPressureMeasurementData : public JXMeasurementData {
public:
    explicit JXBloodPressureMeasurementData(JXMeasurementDataType type = JXMeasurementDataType::BloodPressure)
        : JXMeasurementData(type)
    {
    }

    std::int64_t utc { 0 };
    unsigned systolic { 0 };
    unsigned diastolic { 0 };
    unsigned pulseRate { 0 };
    unsigned userID { 0 };
    int irregularPulseDetection { 0 };
};
