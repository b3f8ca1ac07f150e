#pragma once

#include "JXBluetooth/JXMeasurementData.h"

#include <cstdint>
#include <vector>

// One night's sleep: a level per sample from utc on.
class JXSleepMeasurementData : public JXMeasurementData {
public:
    explicit JXSleepMeasurementData(JXMeasurementDataType type = JXMeasurementDataType::Sleep)
        : JXMeasurementData(type)
    {
    }

    std::vector<int> levelSet;
    std::int64_t utc { 0 };
    int utcOffset { 0 };
    int reside { 0 }; // packets of this transfer still to come; 0 on the last
};
