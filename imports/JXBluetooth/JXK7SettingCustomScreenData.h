#pragma once

#include "JXBluetooth/JXK7SettingData.h"

#include <vector>

// The pages the band shows, in order, by screen-type number (0-29).
class JXK7SettingCustomScreenData : public JXK7SettingData {
public:
    static constexpr unsigned kSettingType = 126;

    JXK7SettingCustomScreenData() : JXK7SettingData(kSettingType) { }

    std::vector<unsigned> listPage { 0, 1, 2, 3, 4, 13, 14 };

    unsigned settingType() const override { return kSettingType; }
    // {"content": [{"type", "state"}...]}: one switch per screen type, the shown ones first.
    // The JSON keeps which pages are shown, not their order.
    Value toJSON() const override;
    void setWithJSON(const Value& json) override;
    std::shared_ptr<JXDeviceSettingProtocol> copy() const override { return std::make_shared<JXK7SettingCustomScreenData>(*this); }
};
