#pragma once

#include <string>
#include <string_view>
#include <vector>

// Everything the system says about a setting code, one row per code: the title of its row in a
// device's settings list, the label its stored rows carry, the screen that edits it and that
// screen's title. The store, the device detail screen and the setting screens all read here.
class QVSettingCatalog {
public:
    // Codes the Bluetooth framework has no setting class for.
    static constexpr unsigned kWeatherSetting = 166;
    static constexpr unsigned kScaleUnitSetting = 4100;
    static constexpr unsigned kScaleWifiSetting = 1048576;

    struct Entry {
        unsigned code;
        // The row's title in the settings list; "" for none.
        std::string_view title;
        // The storage class name of its rows; "" when the setting is not stored.
        std::string_view storageName;
        // The class name its screen registers under; "" when no screen opens from the list.
        std::string_view screenClass;
        // The title of the bar of the screen that edits it; "" for none.
        std::string_view screenTitle;
    };

    // Ordered by code.
    static const std::vector<Entry>& entries();
    // Null for a code the system knows nothing about.
    static const Entry* entryWithType(unsigned long code);
    // The entry's screen title, "" for an unknown code.
    static std::string screenTitleWithType(unsigned long code);
};
