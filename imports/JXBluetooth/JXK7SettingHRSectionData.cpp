/*
 * Maps the age and the three heart-rate zones to JSON and back, under keys equal to the field
 * names.
 */
#include "JXBluetooth/JXK7SettingHRSectionData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingHRSectionData::toJSON() const
{
    return {
        { "age", age },
        { "section1Min", section1Min },
        { "section1Max", section1Max },
        { "section2Min", section2Min },
        { "section2Max", section2Max },
        { "section3Min", section3Min },
        { "section3Max", section3Max },
    };
}

void JXK7SettingHRSectionData::setWithJSON(const Value& json)
{
    JXSettingJSON::read(json, "age", age);
    // By default neighbouring zones share a limit (133 and 152). Each limit is read separately
    // here, so keeping them joined is up to whoever writes the JSON.
    JXSettingJSON::read(json, "section1Min", section1Min);
    JXSettingJSON::read(json, "section1Max", section1Max);
    JXSettingJSON::read(json, "section2Min", section2Min);
    JXSettingJSON::read(json, "section2Max", section2Max);
    JXSettingJSON::read(json, "section3Min", section3Min);
    JXSettingJSON::read(json, "section3Max", section3Max);
}
