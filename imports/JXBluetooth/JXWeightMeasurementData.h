#pragma once

#include "JXBluetooth/JXMeasurementData.h"

#include <cstdint>

// One weighing on a scale: weight in kilograms, body impedance, the scale user's number.
class JXWeightMeasurementData : public JXMeasurementData {
public:
    explicit JXWeightMeasurementData(JXMeasurementDataType type = JXMeasurementDataType::Weight)
        : JXMeasurementData(type)
    {
    }

    std::int64_t utc { 0 };
    double weightValue { 0 };
    unsigned impedanceValue { 0 };
    unsigned userNumber { 0 };
};
