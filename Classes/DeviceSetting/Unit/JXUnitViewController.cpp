/*
 * Treats the stored unit as the checked row of a two-row list, so unit code and row number are the
 * same value.
 */
#include "DeviceSetting/Unit/JXUnitViewController.h"

#include "JXBluetooth/JXK7SettingUnitData.h"

JXUnitViewController::JXUnitViewController() : JXCheckListSettingViewController(JXK7SettingUnitData::kSettingType) { }

std::string JXUnitViewController::titleWithUnit(unsigned unit)
{
    switch (unit) {
    case 0:
        return "公制";
    case 1:
        return "英制";
    default:
        return "";
    }
}

void JXUnitViewController::viewDidLoad()
{
    JXCheckListSettingViewController::viewDidLoad();
    updateUI();
}

std::optional<long> JXUnitViewController::currentRow() const
{
    auto unit = dataAs<JXK7SettingUnitData>();
    // A code above 1 has no row, so nothing is checked, just as without a setting.
    if (!unit || unit->unit > 1)
        return std::nullopt;
    return unit->unit;
}

void JXUnitViewController::storeRow(long row)
{
    // With nothing stored the choice is dropped.
    if (auto unit = dataAs<JXK7SettingUnitData>())
        unit->unit = static_cast<std::uint8_t>(row);
}
