#pragma once

#include "JXBluetooth/JXMeasurementData.h"
#include "foundation/Data.h"

#include <cstdint>
#include <vector>

// Heart-rate samples from utc on, utcOffset seconds apart; the sport-mode code marks samples
// taken during a workout.
class JXHeartRateMeasurementData : public JXMeasurementData {
public:
    explicit JXHeartRateMeasurementData(JXMeasurementDataType type = JXMeasurementDataType::HeartRate)
        : JXMeasurementData(type)
    {
    }

    std::vector<int> heartRates;
    std::int64_t utc { 0 };
    int utcOffset { 0 };
    Data srcData; // the samples as the device sent them
    int reside { 0 }; // packets of this transfer still to come; 0 on the last
};
