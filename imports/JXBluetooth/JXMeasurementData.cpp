/*
 * Describes a record by class name and hexadecimal code, 0x4802 for weight.
 */
#include "JXBluetooth/JXMeasurementData.h"

#include <cstdio>

std::string JXMeasurementData::description() const
{
    char code[16];
    std::snprintf(code, sizeof code, " 0x%X", measurementDataType);
    return className() + code;
}
