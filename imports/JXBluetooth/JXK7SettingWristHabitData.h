/*
 * Setting object for the wearing hand, with JSON conversion and copying.
 */
#pragma once

#include "JXBluetooth/JXK7SettingData.h"

// Wearing hand: 0 left, any other value right.
class JXK7SettingWristHabitData : public JXK7SettingData {
public:
    static constexpr unsigned kSettingType = 122;

    // The base has no default constructor, so the code is handed over here and becomes cmd.
    JXK7SettingWristHabitData() : JXK7SettingData(kSettingType) { }

    int displayMode { 0 };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingWristHabitData>(*this); }
};
