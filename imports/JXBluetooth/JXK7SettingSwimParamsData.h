/*
 * Setting object for the swimming-pool length, with JSON conversion and copying.
 */
#pragma once

#include "JXBluetooth/JXK7SettingData.h"

#include <cstdint>

// Swimming-pool length in metres.
class JXK7SettingSwimParamsData : public JXK7SettingData {
public:
    static constexpr unsigned kSettingType = 172;

    JXK7SettingSwimParamsData() : JXK7SettingData(kSettingType) { }

    // Eight bits hold at most 255 metres; the default is a 50-metre pool.
    std::uint8_t length { 50 };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingSwimParamsData>(*this); }
};
