#pragma once

#include "JXBluetooth/JXK7SettingData.h"

#include <cstdint>

// Long-sitting reminder: on/off, the daily period, the minutes of sitting before an alert
// and the weekdays it repeats on (bit 0 Monday ... bit 6 Sunday).
class JXK7SettingSedentaryReminderData : public JXK7SettingData {
public:
    static constexpr unsigned kSettingType = 110;

    JXK7SettingSedentaryReminderData() : JXK7SettingData(kSettingType) { }

    bool enable { false };
    std::uint8_t startHour { 9 };
    std::uint8_t startMinute { 0 };
    std::uint8_t endHour { 18 };
    std::uint8_t endMinute { 0 };
    std::uint16_t eachTimeAlert { 60 };
    std::uint8_t repeatFlag { 0x1F };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingSedentaryReminderData>(*this); }
};
