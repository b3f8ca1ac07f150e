#include "DeviceSetting/Base/JXBluetoothUIUtil.h"

#include "QVDeviceManager/Interface/DB/JXDeviceSettingDBUtil.h"
#include "foundation/NSString.h"

std::string JXBluetoothUIUtil::titleWithSettingType(unsigned long settingType)
{
    // One table of setting titles, the store's.
    return JXDeviceSettingDBUtil::titleWithSettingType(settingType);
}

std::string JXBluetoothUIUtil::displayStringWith(const std::string& text)
{
    // Characters as the user sees them, so a pair never splits a multi-byte character.
    const auto characters = composedCharacterSequences(text);
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i + 1 < characters.size(); i += 2)
        pairs.push_back(characters[i] + characters[i + 1]);
    return componentsJoinedByString(pairs, ":");
}
