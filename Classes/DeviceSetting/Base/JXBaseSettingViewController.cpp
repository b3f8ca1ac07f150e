/*
 * Runs the common life of a table-based setting screen: one edited object is loaded, shown, sent,
 * and replaced by the stored one when a write does not succeed. viewDidLoad puts up the table and
 * loads data, but drawing the rows is left to the subclass, through updateUI. For a picker row,
 * showPicker records the row code and presents the sheet; the subclass's callback then reads the
 * choice with selectedRows and uses the recorded code to know which row it belongs to.
 */
#include "DeviceSetting/Base/JXBaseSettingViewController.h"

#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/ValuePickers/JXPickerAnimator.h"
#include "QVDeviceManager/Interface/DB/QVSettingCatalog.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPickerViewController.h"
#include "runtime/NSObject.h"
#include "uikit/UITableView.h"

#include <algorithm>
#include <cstdio>

namespace {

const char* const kSetCellIdentifier = "JXBaseSetTableViewCell";
const char* const kPlainCellIdentifier = "UITableViewCell";

} // namespace

const std::shared_ptr<UITableView>& JXBaseSettingViewController::tableView()
{
    if (m_tableView)
        return m_tableView;
    m_tableView = UITableView::make(CGRectZero, UITableViewStyle::Plain);
    // The screen passes itself on as a shared pointer, so the table must not be asked for in a
    // constructor, where no shared owner exists yet.
    auto self = sharedFrom(this);
    m_tableView->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->registerClass<UITableViewCell>(kPlainCellIdentifier);
    // UIKit demands that an identifier is registered before a cell is dequeued for an index path;
    // dequeueSetCell relies on this one.
    m_tableView->registerClass<JXBaseSetTableViewCell>(kSetCellIdentifier);
    return m_tableView;
}

void JXBaseSettingViewController::setData(const QVSettingUtil::SettingData& data)
{
    // get_if gives null when the variant holds something other than a single setting. The edited
    // object then becomes null, hasData turns false and sendCurrentData does nothing.
    const auto* single = std::get_if<QVSettingUtil::Setting>(&data);
    m_data = single ? *single : nullptr;
}

void JXBaseSettingViewController::viewDidLoad()
{
    JXDeviceManagerViewController::viewDidLoad();
    if (m_screenType != 0)
        setTitle(QVSettingCatalog::screenTitleWithType(m_screenType));
    const auto& table = tableView();
    // The table must be in the view before its edges are tied to it, since constraints need a
    // common ancestor.
    view()->addSubview(table);
    mas_makeConstraints(table, [&](MASConstraintMaker& make) { make.edges().equalTo(view()); });
    // Data set before the view loaded is kept. hasData is virtual, so a screen that stores a list
    // answers for its own storage.
    if (!hasData())
        setData(settingData());
}

void JXBaseSettingViewController::updateUIWithResult(JXWriteResult result)
{
    if (result == JXWriteResult::Success)
        return;
    // The whole edited object is replaced, so picker choices not yet sent go together with the
    // refused change. This comes before updateUI, which draws from that object.
    setData(settingData());
    updateUI();
}

std::shared_ptr<UITableViewCell> JXBaseSettingViewController::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    return dequeueSetCell(table, indexPath);
}

std::string JXBaseSettingViewController::timeText(unsigned hour, unsigned minute)
{
    char text[16];
    // Pads both parts to two digits: 7 and 5 give "07:05".
    std::snprintf(text, sizeof text, "%02u:%02u", hour, minute);
    return text;
}

std::string JXBaseSettingViewController::rangeText(long low, long high)
{
    return std::to_string(low) + "~" + std::to_string(high);
}

void JXBaseSettingViewController::sendCurrentData()
{
    // The cast gives null both for a missing object and for one that is not an NSObject; neither
    // is sent.
    if (auto object = std::dynamic_pointer_cast<NSObject>(m_data))
        sendData(object);
}

std::shared_ptr<JXBaseSetTableViewCell> JXBaseSettingViewController::dequeueSetCell(UITableView& table, const NSIndexPath& indexPath)
{
    // The cast also turns a cell of another class into null, and the fallback below then makes a
    // fresh one, so callers can use the result without a check.
    auto cell = std::dynamic_pointer_cast<JXBaseSetTableViewCell>(table.dequeueReusableCellWithIdentifier(kSetCellIdentifier, indexPath));
    if (!cell)
        cell = std::make_shared<JXBaseSetTableViewCell>(UITableViewCellStyle::Default, kSetCellIdentifier);
    return cell;
}

std::shared_ptr<JXSetPickerViewController> JXBaseSettingViewController::showPicker(long pickerType,
    std::vector<std::vector<std::string>> columns, const std::vector<std::optional<long>>& preselected)
{
    auto picker = JXSetPickerViewController::make();
    // UIKit consults the transitioning delegate only for the Custom style; without it the animator
    // set below would be ignored.
    picker->setModalPresentationStyle(UIModalPresentationStyle::Custom);
    auto self = sharedFrom(this);
    // The sheet holds its transitioning delegate weakly; the screen keeps it.
    m_pickerAnimotor = JXPickerAnimator::initWithPresentedViewController(self, picker);
    picker->setTransitioningDelegate(m_pickerAnimotor);
    picker->setDelegate(std::static_pointer_cast<JXSetPickerDelegate>(self));
    // The picker callback receives only the sheet, so this code is how the screen knows which row
    // the choice is for.
    m_currentPickerType = pickerType;
    picker->setDataSoureAry(std::move(columns));
    // Runs after the columns are set, because each row is checked against its column's size: in a
    // column of 24, row 23 is selected and 24 is skipped. Extra entries and empty optionals are
    // passed over too.
    for (std::size_t column = 0; column < preselected.size() && column < picker->dataSoureAry().size(); ++column) {
        const auto& row = preselected[column];
        if (row && *row >= 0 && *row < static_cast<long>(picker->dataSoureAry()[column].size()))
            picker->selectRow(*row, static_cast<long>(column), false);
    }
    presentViewController(picker, true, nullptr);
    return picker;
}

std::vector<long> JXBaseSettingViewController::selectedRows(JXSetPickerViewController& picker)
{
    std::vector<long> rows;
    // UIKit reports -1 for a wheel without a selection, which becomes row 0: selections 7 and -1
    // give {7, 0}. The result has one entry per column, in column order.
    for (long column = 0; column < static_cast<long>(picker.dataSoureAry().size()); ++column)
        rows.push_back(std::max(0L, picker.selectedRowInComponent(column)));
    return rows;
}
