#pragma once

#include "runtime/NSObject.h"

// Codes of the measurement records a device sends. Pairs of codes share one record kind; the
// second of a pair is the one the band sends while it is in sport mode.
enum class JXMeasurementDataType : unsigned {
    DayActivity = 0x51,
    Sleep = 0x52,
    HeartRate = 0x53,
    DayActivityTotal = 0x57,
    SportRecord = 0x72,
    SportCalories = 0x7F,
    SportModeState = 0xE1,
    SportModeRecord = 0xE2,
    SportModePace = 0xE4,
    SportModeHeartRate = 0xE5,
    SportModeCalories = 0xE6,
    Weight = 0x4802,
    BloodPressure = 0x4902,
};

// One record a device transmitted. measurementDataType tells which subclass it is; a code the
// receiver does not know (a sport pace record, say) comes as this base class alone.
class JXMeasurementData : public NSObject {
public:
    explicit JXMeasurementData(unsigned type)
        : measurementDataType(type)
    {
    }
    explicit JXMeasurementData(JXMeasurementDataType type)
        : measurementDataType(static_cast<unsigned>(type))
    {
    }

    unsigned measurementDataType;

    std::string description() const override;
};
