#pragma once

#include "DeviceSetting/Base/JXBaseSettingViewController.h"

#include <memory>
#include <string>
#include <vector>

class JXK7SettingEventRemindData;
class JXSetPopUpAnimator;
class UIButton;

// Edits one alarm, new or from the list: switch, time, weekly repeat, vibration pattern, two
// levels, duration and text. Edits change the alarm only; the confirm button sends it, and a
// written alarm takes the screen back to the list.
class JXAddEventToRemindViewController : public JXBaseSettingViewController {
public:
    JXAddEventToRemindViewController();

    static constexpr long kSwitchRow = 0;
    static constexpr long kTimeRow = 1;
    static constexpr long kRepeatRow = 2;
    static constexpr long kVibrationModeRow = 3;
    static constexpr long kVibrationLevel1Row = 4;
    static constexpr long kVibrationLevel2Row = 5;
    static constexpr long kVibrationTimeRow = 6;
    static constexpr long kTextRow = 7;
    static constexpr CGFloat kTextRowHeight = 110;

    const std::shared_ptr<JXK7SettingEventRemindData>& editData() const { return m_editData; }
    void setEditData(std::shared_ptr<JXK7SettingEventRemindData> alarm) { m_editData = std::move(alarm); }
    // The list the alarm belongs to, as the list screen handed it over.
    const std::vector<std::shared_ptr<JXK7SettingEventRemindData>>& list() const { return m_list; }
    void setList(std::vector<std::shared_ptr<JXK7SettingEventRemindData>> list) { m_list = std::move(list); }
    // The editor never reads the store: its object comes from the list screen.
    bool hasData() const override { return true; }

    const std::shared_ptr<UIButton>& sureBtn() const { return m_sureBtn; }
    const std::vector<std::shared_ptr<JXBaseSetCellModel>>& modelAry();

    static const std::vector<std::string>& weekAry();
    static const std::vector<std::string>& vibrationModelAry();
    static const std::vector<std::string>& vibrationModelLeaveAry();
    // "1" to "60": the durations; the alarm keeps the duration itself.
    static const std::vector<std::string>& vibrationTimeAry();
    // "不重复", "每天", "工作日", "周末", or the weekdays' characters joined by ",".
    static std::string repeatTimeStringWithFlag(unsigned flag);
    static std::string weekStringWithIndex(unsigned index);

    void viewDidLoad() override;
    void updateUI() override;
    void updateUIWithResult(JXWriteResult result) override;

    void clickSureBtn();
    void selectCellWihtModel(const JXBaseSetCellModel& model);
    void showSetPopupWeek(const JXBaseSetCellModel& model);

    long tableViewNumberOfRowsInSection(UITableView&, long) override { return static_cast<long>(modelAry().size()) + 1; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void pickerViewControllerDidSelect(JXSetPickerViewController& picker) override;
    void switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle) override;

private:
    void createSureButton();

    std::shared_ptr<JXK7SettingEventRemindData> m_editData;
    std::vector<std::shared_ptr<JXK7SettingEventRemindData>> m_list;
    std::vector<std::shared_ptr<JXBaseSetCellModel>> m_modelAry;
    std::shared_ptr<UIButton> m_sureBtn;
    std::shared_ptr<JXSetPopUpAnimator> m_popUpAnimator;
};
