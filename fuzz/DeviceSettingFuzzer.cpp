// Setting JSON from the store or the server, read into every setting class, then written and
// read back: what a setting writes it reads to the same JSON.
#include "JXBluetooth/JXDeviceSettingClass.h"
#include "JXBluetooth/JXDeviceSettingProtocol.h"
#include "JXBluetooth/JXSettingJSON.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    std::optional<Value> json = parseJSON(std::string_view(reinterpret_cast<const char*>(bytes), size));
    if (!json)
        return 0;
    JXSettingJSON::repeatFlagFromWeeks(valueForKey(*json, "weeks"));
    // The setting codes are below 256.
    for (unsigned settingType = 0; settingType < 256; ++settingType) {
        const ClassInfo* settingClass = jx_deviceSettingClass(settingType);
        if (!settingClass)
            continue;
        auto setting = std::dynamic_pointer_cast<JXDeviceSettingProtocol>(settingClass->make());
        if (!setting)
            std::abort();
        setting->setWithJSON(*json);
        Value written = setting->toJSON();
        std::shared_ptr<JXDeviceSettingProtocol> again = setting->copy();
        again->setWithJSON(written);
        if (again->toJSON() != written)
            std::abort();
    }
    return 0;
}
