/*
 * Setting object for the clock format, with JSON conversion and copying.
 */
#pragma once

#include "JXBluetooth/JXK7SettingData.h"

// Clock format: 0 24-hour, any other value 12-hour.
class JXK7SettingTimeModeData : public JXK7SettingData {
public:
    static constexpr unsigned kSettingType = 121;

    JXK7SettingTimeModeData() : JXK7SettingData(kSettingType) { }

    int timeMode { 0 };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    // Goes through the base copy constructor, so the copy has the same header fields but is a new
    // NSObject.
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingTimeModeData>(*this); }
};
