/*
 * A measurement that carries a list of per-period activity totals, tagged as day activity unless
 * the creator passes another type.
 */
#pragma once

#include "JXBluetooth/JXDayContentData.h"
#include "JXBluetooth/JXMeasurementData.h"

#include <vector>

// Day activity records, oldest first.
class JXDayMeasurementData : public JXMeasurementData {
public:
    explicit JXDayMeasurementData(JXMeasurementDataType type = JXMeasurementDataType::DayActivity)
        : JXMeasurementData(type)
    {
    }

    std::vector<JXDayContentData> contentDatas;
};
