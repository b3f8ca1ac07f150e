/*
 * Setting object for the screen orientation, with JSON conversion and copying.
 */
#pragma once

#include "JXBluetooth/JXK7SettingData.h"

// Screen orientation: 0 horizontal, any other value vertical.
class JXK7SettingScreenDirectionData : public JXK7SettingData {
public:
    static constexpr unsigned kSettingType = 125;

    JXK7SettingScreenDirectionData() : JXK7SettingData(kSettingType) { }

    // A number and not a flag, so a vertical value other than 1 is written to JSON as it stands.
    int screenDirection { 0 };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingScreenDirectionData>(*this); }
};
