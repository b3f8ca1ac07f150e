#pragma once

#include "BaseView/JXInputStringTableViewCell.h"
#include "DeviceSetting/Base/JXBaseSettingViewController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class JXK7SettingMessageReminderData;

// One switch per kind of phone notification the band relays; each switch is sent as its own
// reminder. After every answer the switches show the stored reminders again, so a refused one
// goes back.
class JXMessageToRemindViewController : public JXBaseSettingViewController, public JXInputStringTableViewCellDelegate {
public:
    JXMessageToRemindViewController();

    static constexpr unsigned kCustomReminderType = 255;

    // The row title of a reminder type, "" for an unknown one.
    static std::string titleWithReminderType(unsigned type);

    // The stored reminders; empty when none are stored.
    const std::vector<std::shared_ptr<JXK7SettingMessageReminderData>>& reminders() const { return m_reminders; }
    void setData(const QVSettingUtil::SettingData& data) override;
    bool hasData() const override { return m_hasData; }
    // Nothing stored means every switch is off, not one default reminder.
    QVSettingUtil::Setting defaultData() override { return nullptr; }
    // The stored reminder of each type, a later one of a type replacing an earlier one.
    const std::map<unsigned, std::shared_ptr<JXK7SettingMessageReminderData>>& mapData() const { return m_mapData; }
    // A row per relayed type, in the store's order; built once.
    const std::vector<std::shared_ptr<JXBaseSetCellModel>>& modelAry();

    void viewDidLoad() override;
    void updateUI() override;
    void updateUIWithResult(JXWriteResult result) override;

    long tableViewNumberOfRowsInSection(UITableView&, long) override { return static_cast<long>(modelAry().size()); }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle) override;
    void inputTableViewCellDidInputString(const std::string& text, const std::shared_ptr<JXBaseSetCellModel>& cellModle) override;

private:
    void buildMapData();

    std::vector<std::shared_ptr<JXK7SettingMessageReminderData>> m_reminders;
    bool m_hasData { false };
    std::map<unsigned, std::shared_ptr<JXK7SettingMessageReminderData>> m_mapData;
    std::vector<std::shared_ptr<JXBaseSetCellModel>> m_modelAry;
};
