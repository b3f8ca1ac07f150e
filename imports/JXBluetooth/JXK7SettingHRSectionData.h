#pragma once

#include "JXBluetooth/JXK7SettingData.h"

#include <cstdint>

// The user's age and three heart-rate zones in beats per minute; zone limits are 16-bit so
// that values up to 300 survive.
class JXK7SettingHRSectionData : public JXK7SettingData {
public:
    static constexpr unsigned kSettingType = 113;

    JXK7SettingHRSectionData() : JXK7SettingData(kSettingType) { }

    std::uint8_t age { 30 };
    std::uint16_t section1Min { 114 };
    std::uint16_t section1Max { 133 };
    std::uint16_t section2Min { 133 };
    std::uint16_t section2Max { 152 };
    std::uint16_t section3Min { 152 };
    std::uint16_t section3Max { 171 };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingHRSectionData>(*this); }
};
