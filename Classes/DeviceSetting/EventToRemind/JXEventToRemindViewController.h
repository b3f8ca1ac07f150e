#pragma once

#include "DeviceSetting/Base/JXBaseSettingViewController.h"

#include <memory>
#include <vector>

class JXK7SettingEventRemindData;
class UIButton;

// The band's alarms, at most five: a switch per alarm sent on its own, swipe to delete, a tap
// to edit and a button to add. The list is read from the store whenever it comes on screen.
class JXEventToRemindViewController : public JXBaseSettingViewController {
public:
    JXEventToRemindViewController();

    using Alarms = std::vector<std::shared_ptr<JXK7SettingEventRemindData>>;

    static constexpr double kHintDuration = 1.5;

    // The stored alarms; nothing stored (or no list) is an empty list.
    const Alarms& alarms() const { return m_alarms; }
    void setData(const QVSettingUtil::SettingData& data) override;
    bool hasData() const override { return m_hasData; }

    long limit() const { return m_limit; }
    const std::vector<std::shared_ptr<JXBaseSetCellModel>>& dataSource() const { return m_dataSource; }
    const std::shared_ptr<UIButton>& addEventToRemindBtn() const { return m_addEventToRemindBtn; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateUI() override;
    // Keeps the stored list after a written switch; a refused one stays on screen until the
    // list is read again.
    void updateUIWithResult(JXWriteResult result) override;

    // On, unless it rings once and its ring time has passed.
    static bool checkIfClockClosedWithContentData(const JXK7SettingEventRemindData& alarm);
    // The smallest slot from 1 to limit no alarm has, 0 when all are taken.
    unsigned indexWithData() const;

    void clickAddEventToRemindBtn();
    // The editor for the alarm of the row, or for a new alarm without one.
    void pushToAddEventToRemindWithIndexPath(const std::optional<NSIndexPath>& indexPath);
    void deleteWithIndexPath(const NSIndexPath& indexPath);

    long tableViewNumberOfRowsInSection(UITableView&, long) override { return static_cast<long>(m_dataSource.size()); }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(UITableView&, const NSIndexPath&) override { return true; }
    std::optional<std::vector<std::shared_ptr<UITableViewRowAction>>> tableViewEditActionsForRowAtIndexPath(UITableView& tableView,
        const NSIndexPath& indexPath) override;
    void switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle) override;

private:
    void createAddButton();

    Alarms m_alarms;
    bool m_hasData { false };
    long m_limit { 5 };
    std::vector<std::shared_ptr<JXBaseSetCellModel>> m_dataSource;
    std::shared_ptr<UIButton> m_addEventToRemindBtn;
};
