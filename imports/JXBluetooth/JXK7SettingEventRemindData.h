#pragma once

#include "JXBluetooth/JXK7SettingData.h"

#include <cstdint>
#include <string>

// One alarm (event reminder) of the band's list, told apart by its slot index.
class JXK7SettingEventRemindData : public JXK7SettingData {
public:
    static constexpr unsigned kSettingType = 163;

    JXK7SettingEventRemindData() : JXK7SettingData(kSettingType) { }

    std::uint8_t index { 0 };
    std::string des;
    bool enable { false };
    std::uint8_t hour { 0 };
    std::uint8_t minute { 0 };
    // Weekdays the alarm repeats on: bit 0 Monday ... bit 6 Sunday; 0 rings once.
    std::uint8_t repeatFlag { 0 };
    // Vibration pattern 0-4, two strength levels 0-9 and the duration in seconds.
    int vibrationType { 0 };
    std::uint8_t vibrationLevel1 { 0 };
    std::uint8_t vibrationLevel2 { 0 };
    std::uint8_t vibrationTime { 0 };
    // Next ring, milliseconds since 1970.
    std::int64_t ringTime { 0 };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingEventRemindData>(*this); }
};
