/*
 * Carries one workout's figures as plain fields that start at zero. None is derived from another:
 * sportTime does not follow from start and end, so whoever fills the record sets each value.
 */
#pragma once

#include "JXBluetooth/JXMeasurementData.h"

#include <cstdint>

// The summary of one workout; start and end are seconds since 1970.
class JXSportMeasurementData : public JXMeasurementData {
public:
    explicit JXSportMeasurementData(JXMeasurementDataType type = JXMeasurementDataType::SportRecord)
        : JXMeasurementData(type)
    {
    }

    int sportMode { 0 };
    int subMode { 0 };
    double maxSpeed { 0 };
    double avgSpeed { 0 };
    std::int64_t start { 0 };
    std::int64_t end { 0 };
    int sportTime { 0 };
    double calories { 0 };
    int maxHr { 0 };
    int avgHr { 0 };
    int avgStepFreq { 0 };
    int maxStepFreq { 0 };
    double distance { 0 };
    int step { 0 };
};
