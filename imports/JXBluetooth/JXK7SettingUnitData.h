/*
 * Setting object for the measurement units, with JSON conversion and copying.
 */
#pragma once

#include "JXBluetooth/JXK7SettingData.h"

#include <cstdint>

// Distance and weight units: 0 metric, 1 imperial.
class JXK7SettingUnitData : public JXK7SettingData {
public:
    // The base stores this as the 16-bit cmd, so a code above 65535 would not fit.
    static constexpr unsigned kSettingType = 120;

    JXK7SettingUnitData() : JXK7SettingData(kSettingType) { }

    std::uint8_t unit { 0 };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingUnitData>(*this); }
};
