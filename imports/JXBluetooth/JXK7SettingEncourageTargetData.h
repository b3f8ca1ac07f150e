/*
 * Setting object for the daily activity goal, with JSON conversion and copying.
 */
#pragma once

#include "JXBluetooth/JXK7SettingData.h"

#include <cstdint>

// Activity goal: on/off, kind (1 steps, 2 calories, 3 distance) and value.
class JXK7SettingEncourageTargetData : public JXK7SettingData {
public:
    static constexpr unsigned kSettingType = 165;

    JXK7SettingEncourageTargetData() : JXK7SettingData(kSettingType) { }

    bool enable { true };
    std::uint8_t targetType { 2 };
    // Its meaning depends on targetType: with the default kind 2 this is 300 calories, while kind
    // 1 would make it 300 steps.
    int value { 300 };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingEncourageTargetData>(*this); }
};
