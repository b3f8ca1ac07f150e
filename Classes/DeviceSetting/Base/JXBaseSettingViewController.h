#pragma once

#include "BaseView/JXBaseSetTableViewCell.h"
#include "BaseViewController/JXDeviceManagerViewController.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPickerDelegate.h"
#include "uikit/UITableViewDataSource.h"
#include "uikit/UITableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class JXPickerAnimator;
class JXSetPickerViewController;
class UITableView;

// The base of the table-based setting screens: it loads the stored setting (or a fresh default)
// into the object the screen edits, and after a refused send puts the stored value back on
// screen. Screens declare their rows, fill them in updateUI and send with sendData.
class JXBaseSettingViewController : public JXDeviceManagerViewController,
                                    public UITableViewDataSource,
                                    public UITableViewDelegate,
                                    public JXBaseSetTableViewCellDelegate,
                                    public JXSetPickerDelegate {
public:
    static constexpr CGFloat kRowHeight = 50;

    // The screen of that setting code takes its bar title from the setting catalog; 0 for none.
    explicit JXBaseSettingViewController(unsigned screenType = 0) : m_screenType(screenType) { }

    // Plain, without separators, cells registered under their class names; built on first use.
    const std::shared_ptr<UITableView>& tableView();

    // The one setting the screen edits; null for a code without a setting class. Screens that
    // edit a list keep it themselves and override setData and hasData.
    const QVSettingUtil::Setting& data() const { return m_data; }
    virtual void setData(const QVSettingUtil::SettingData& data);
    virtual bool hasData() const { return m_data != nullptr; }

    // The code of the row whose picker sheet is open.
    long currentPickerType() const { return m_currentPickerType; }
    const std::shared_ptr<JXPickerAnimator>& pickerAnimotor() const { return m_pickerAnimotor; }

    // Titles the bar, shows the table and loads the setting.
    void viewDidLoad() override;
    // Writes the object into the rows and reloads; every screen has its own.
    virtual void updateUI() { }
    // A refused send shows the stored value again.
    void updateUIWithResult(JXWriteResult result) override;

    // UITableViewDataSource, UITableViewDelegate
    long numberOfSectionsInTableView(UITableView&) override { return 1; }
    long tableViewNumberOfRowsInSection(UITableView&, long) override { return 0; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return kRowHeight; }

    // JXBaseSetTableViewCellDelegate: screens with switch rows answer.
    void switchOn(bool, const std::shared_ptr<JXBaseSetCellModel>&) override { }

    // "%02d:%02d" and "%d~%d", the texts of time and range rows.
    static std::string timeText(unsigned hour, unsigned minute);
    static std::string rangeText(long low, long high);

protected:
    template<typename T>
    std::shared_ptr<T> dataAs() const
    {
        return std::dynamic_pointer_cast<T>(m_data);
    }
    // Sends the edited object; a screen without one sends nothing.
    void sendCurrentData();
    std::shared_ptr<JXBaseSetTableViewCell> dequeueSetCell(UITableView& tableView, const NSIndexPath& indexPath);

    // Opens the picker sheet over the screen for the row with that code, its wheels showing the
    // columns; a preselected row outside its column is left alone.
    std::shared_ptr<JXSetPickerViewController> showPicker(long pickerType, std::vector<std::vector<std::string>> columns,
        const std::vector<std::optional<long>>& preselected = {});
    // Reads the confirmed rows: the screen stores them, then the sheet goes and updateUI runs.
    static std::vector<long> selectedRows(JXSetPickerViewController& picker);

private:
    unsigned m_screenType;
    std::shared_ptr<UITableView> m_tableView;
    QVSettingUtil::Setting m_data;
    std::shared_ptr<JXPickerAnimator> m_pickerAnimotor;
    long m_currentPickerType { 0 };
};
