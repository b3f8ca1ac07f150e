/*
 * Ties the rows of a check list to the mode in the heart-rate detection record. Row index and mode
 * are the same number, so row 2 stores mode 2 without conversion. storeRow only changes the record
 * and does not send it.
 */
#include "DeviceSetting/HRReminder/JXHRReminderViewController.h"

#include "JXBluetooth/JXK7SettingSmartHRDetectionData.h"

namespace {

// The position is the mode number, so reordering the texts would change what each row stores.
const std::vector<std::string> kModeTexts { "关闭", "开启", "智能监控" };

} // namespace

JXHRReminderViewController::JXHRReminderViewController() : JXCheckListSettingViewController(JXK7SettingSmartHRDetectionData::kSettingType) { }

const std::vector<std::string>& JXHRReminderViewController::modes()
{
    if (m_modes.empty())
        m_modes = kModeTexts;
    return m_modes;
}

void JXHRReminderViewController::viewDidLoad()
{
    JXCheckListSettingViewController::viewDidLoad();
    updateUI();
}

std::string JXHRReminderViewController::rowTitle(long row) const
{
    return kModeTexts[static_cast<std::size_t>(row)];
}

std::optional<long> JXHRReminderViewController::currentRow() const
{
    auto detection = dataAs<JXK7SettingSmartHRDetectionData>();
    // No row is current without a record or with a mode beyond the three texts.
    if (!detection || detection->mode >= 3)
        return std::nullopt;
    return detection->mode;
}

void JXHRReminderViewController::storeRow(long row)
{
    if (auto detection = dataAs<JXK7SettingSmartHRDetectionData>())
        detection->mode = static_cast<unsigned>(row);
}
