/*
 * Setting object for night mode, a switch and a time span, with JSON conversion and copying.
 */
#pragma once

#include "JXBluetooth/JXK7SettingData.h"

#include <cstdint>

// Night mode: on/off and the nightly period.
class JXK7SettingNightModeData : public JXK7SettingData {
public:
    static constexpr unsigned kSettingType = 119;

    JXK7SettingNightModeData() : JXK7SettingData(kSettingType) { }

    bool enable { false };
    // The default period runs from 22:00 to 07:00, so an end earlier than the start is normal and
    // means the next morning.
    std::uint8_t startHour { 22 };
    std::uint8_t startMinute { 0 };
    std::uint8_t endHour { 7 };
    std::uint8_t endMinute { 0 };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingNightModeData>(*this); }
};
