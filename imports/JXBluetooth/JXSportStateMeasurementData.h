#pragma once

#include "JXBluetooth/JXMeasurementData.h"

// The live state of a workout on the band.
class JXSportStateMeasurementData : public JXMeasurementData {
public:
    explicit JXSportStateMeasurementData(JXMeasurementDataType type = JXMeasurementDataType::SportModeState)
        : JXMeasurementData(type)
    {
    }

    int sportStatus { 0 };
    int sportMode { 0 };
    int function { 0 };
};
