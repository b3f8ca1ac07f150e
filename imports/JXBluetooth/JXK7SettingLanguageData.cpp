/*
 * Writes the language number under the JSON key languageCode and reads it back from there.
 */
#include "JXBluetooth/JXK7SettingLanguageData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingLanguageData::toJSON() const
{
    return {
        { "languageCode", languageCode },
    };
}

void JXK7SettingLanguageData::setWithJSON(const Value& json)
{
    JXSettingJSON::read(json, "languageCode", languageCode);
}
