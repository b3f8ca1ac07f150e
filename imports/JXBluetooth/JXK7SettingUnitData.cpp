/*
 * Writes the unit system under the JSON key unit and reads it back.
 */
#include "JXBluetooth/JXK7SettingUnitData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingUnitData::toJSON() const
{
    return {
        { "unit", unit },
    };
}

void JXK7SettingUnitData::setWithJSON(const Value& json)
{
    JXSettingJSON::read(json, "unit", unit);
}
