/*
 * Setting object for a quiet period and its wrist-raise switch, with JSON conversion and copying.
 */
#pragma once

#include "JXBluetooth/JXK7SettingData.h"

#include <cstdint>

// Do not disturb: on/off, whether raising the wrist lights the screen, and the period.
class JXK7SettingNoDisturbData : public JXK7SettingData {
public:
    static constexpr unsigned kSettingType = 179;

    JXK7SettingNoDisturbData() : JXK7SettingData(kSettingType) { }

    bool enable { false };
    bool isEnableRaise { true };
    // By default the period crosses midnight: 22:00 to 08:00 is ten hours, so code that works out
    // its length must allow for this.
    std::uint8_t startHour { 22 };
    std::uint8_t startMinute { 0 };
    std::uint8_t endHour { 8 };
    std::uint8_t endMinute { 0 };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingNoDisturbData>(*this); }
};
