/*
 * Setting object for the chosen watch face, with JSON conversion and copying.
 */
#pragma once

#include "JXBluetooth/JXK7SettingData.h"

// The watch face shown, by the device's dial style number.
class JXK7SettingDialTypeData : public JXK7SettingData {
public:
    // Serves both as the command code in the header and as the key in jx_deviceSettingClass.
    static constexpr unsigned kSettingType = 161;

    JXK7SettingDialTypeData() : JXK7SettingData(kSettingType) { }

    int dialType { 0 };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingDialTypeData>(*this); }
};
