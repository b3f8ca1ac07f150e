/*
 * Setting object for the heart-rate monitoring mode, with JSON conversion and copying.
 */
#pragma once

#include "JXBluetooth/JXK7SettingData.h"

// Heart-rate monitoring: 0 off, 1 on, 2 smart.
class JXK7SettingSmartHRDetectionData : public JXK7SettingData {
public:
    // Becomes cmd through the base constructor and is a key in jx_deviceSettingClass, so it must
    // differ from the other setting codes.
    static constexpr unsigned kSettingType = 118;

    JXK7SettingSmartHRDetectionData() : JXK7SettingData(kSettingType) { }

    unsigned mode { 1 };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingSmartHRDetectionData>(*this); }
};
