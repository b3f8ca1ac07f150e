/*
 * Setting object for the device language, with JSON conversion and copying.
 */
#pragma once

#include "JXBluetooth/JXK7SettingData.h"

// Device language: 0 simplified Chinese, 1 traditional Chinese, 2 English, 3 Japanese,
// 4 Korean, 5 French.
class JXK7SettingLanguageData : public JXK7SettingData {
public:
    static constexpr unsigned kSettingType = 170;

    JXK7SettingLanguageData() : JXK7SettingData(kSettingType) { }

    // The default 0 means simplified Chinese, so an object that has not been filled in stands for
    // that language.
    unsigned languageCode { 0 };

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingLanguageData>(*this); }
};
