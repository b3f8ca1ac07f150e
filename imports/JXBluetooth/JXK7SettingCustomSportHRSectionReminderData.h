#pragma once

#include "JXBluetooth/JXK7SettingData.h"

#include <cstdint>

// Heart-rate warning during sport: on/off and the limits in beats per minute. The limits
// are 16-bit so that the whole range a person can set (up to 300) survives.
class JXK7SettingCustomSportHRSectionReminderData : public JXK7SettingData {
public:
    static constexpr unsigned kSettingType = 168;

    JXK7SettingCustomSportHRSectionReminderData() : JXK7SettingData(kSettingType) { }

    bool enable { true };
    std::uint16_t minHr { 60 };
    std::uint16_t maxHr { 160 };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingCustomSportHRSectionReminderData>(*this); }
};
