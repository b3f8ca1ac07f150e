#pragma once

#include "JXBluetooth/JXMeasurementData.h"

#include <cstdint>
#include <vector>

// Calories burnt per sample during a workout, from utc on, utcOffset seconds apart.
class JXCaloriesMeasurementData : public JXMeasurementData {
public:
    explicit JXCaloriesMeasurementData(JXMeasurementDataType type = JXMeasurementDataType::SportCalories)
        : JXMeasurementData(type)
    {
    }

    std::vector<int> calories;
    std::int64_t utc { 0 };
    int utcOffset { 0 };
    int sportMode { 0 };
    int subMode { 0 };
    int reside { 0 }; // packets of this transfer still to come; 0 on the last
};
