#pragma once

#include "JXBluetooth/JXK7SettingData.h"

#include <string>

// One kind of phone notification the band relays, on or off; appId names the app of a
// custom reminder (type 255).
class JXK7SettingMessageReminderData : public JXK7SettingData {
public:
    static constexpr unsigned kSettingType = 182;

    JXK7SettingMessageReminderData() : JXK7SettingData(kSettingType) { }

    unsigned reminderType { 0 };
    bool enable { false };
    std::string appId;

    unsigned settingType() const override { return kSettingType; }
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingMessageReminderData>(*this); }
};
