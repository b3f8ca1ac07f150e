/*
 * Lets the user pick and order pages in a table that stays in edit mode. updateUI splits the 30
 * pages into a shown and a hidden list from the stored setting. A tap or drag then changes these
 * lists, and updateCellSelect copies the shown one into the setting and sends it. Cells are read
 * from the lists by index, so lists and table rows must change together.
 */
#include "DeviceSetting/ScreenContent/JXScreenContentViewController.h"

#include "JXBluetooth/JXK7SettingCustomScreenData.h"
#include "graphics/UIColor.h"
#include "uikit/UITableViewCellReorderControl.h"
#include "uikit/UITableView.h"

#include <algorithm>

namespace {

// Sizes the name table and bounds the offered list. Raising it without adding a name leaves a null
// entry, from which no string can be built.
constexpr unsigned kPageCount = 30;

} // namespace

JXScreenContentViewController::JXScreenContentViewController() : JXBaseSettingViewController(JXK7SettingCustomScreenData::kSettingType) { }

std::string JXScreenContentViewController::nameWithScreenType(unsigned type)
{
    static const char* const s_names[kPageCount] = { "时间", "步数", "卡路里", "路程", "心率", "跑步", "行走", "骑行", "游泳", "力量训练/健身",
        "登山", "日常数据", "秒表", "天气", "电量", "跑步机/室内跑", "椭圆机", "有氧运动", "篮球", "足球", "羽毛球", "排球", "乒乓球", "瑜伽", "电竞",
        "12分钟跑", "6分钟跑", "支付宝", "健身舞", "太极" };
    return type < kPageCount ? s_names[type] : s_names[0];
}

const std::vector<unsigned>& JXScreenContentViewController::allScreenTypes()
{
    static const std::vector<unsigned> s_types = [] {
        std::vector<unsigned> types { 0, 2, 1 };
        for (unsigned type = 3; type < kPageCount; ++type)
            types.push_back(type);
        return types;
    }();
    return s_types;
}

void JXScreenContentViewController::viewDidLoad()
{
    JXBaseSettingViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    const auto& table = tableView();
    // A page's check mark is the table's own selection, so several rows must be selectable at
    // once, in edit mode too.
    table->setAllowsMultipleSelection(true);
    table->setAllowsSelectionDuringEditing(true);
    table->setAllowsMultipleSelectionDuringEditing(true);
    table->setEditing(true, true);
    updateUI();
}

void JXScreenContentViewController::updateUI()
{
    auto& shown = m_dataSource[kShownSection];
    auto& hidden = m_dataSource[kHiddenSection];
    shown.clear();
    hidden.clear();
    // The stored order is kept as it is. With nothing stored the shown list stays empty and all 30
    // pages become hidden.
    if (auto screen = dataAs<JXK7SettingCustomScreenData>())
        shown = screen->listPage;
    // Hidden pages follow the offered order: a stored list of 4, 0 leaves 2, 1, 3, 5 and so on up
    // to 29.
    for (unsigned type : allScreenTypes())
        if (std::find(shown.begin(), shown.end(), type) == shown.end())
            hidden.push_back(type);
    const auto& table = tableView();
    table->reloadData();
    // A reload clears a UITableView's selection, so the check marks are set again afterwards. The
    // select handler ignores the shown section, so restoring them sends nothing.
    for (long row = 0; row < static_cast<long>(shown.size()); ++row)
        table->selectRowAtIndexPath(NSIndexPath { kShownSection, row }, false, UITableViewScrollPosition::None);
}

void JXScreenContentViewController::updateCellSelect()
{
    auto screen = dataAs<JXK7SettingCustomScreenData>();
    if (!screen)
        return;
    // The setting takes the complete list, so the order after a drag travels the same way as an
    // added or removed page.
    screen->listPage = m_dataSource[kShownSection];
    sendCurrentData();
}

long JXScreenContentViewController::tableViewNumberOfRowsInSection(UITableView&, long section)
{
    // Sections other than these two have no rows, which also keeps the index within the two lists.
    return section == kShownSection || section == kHiddenSection ? static_cast<long>(m_dataSource[section].size()) : 0;
}

std::shared_ptr<UITableViewCell> JXScreenContentViewController::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    auto cell = dequeueSetCell(table, indexPath);
    cell->updateCellWithModel(JXBaseSetCellModel::initModelWithSetType(static_cast<std::int32_t>(indexPath.row), JXBaseSetCellStyle::TitleCheckMark,
        nameWithScreenType(m_dataSource[indexPath.section][indexPath.row]), ""));
    // A row that cannot move has no grip: its empty accessory keeps the grip's room, so the
    // check marks of both sections stand in one column.
    const CGFloat room = indexPath.section == kShownSection ? 0 : UITableViewCellReorderControl::kWidth;
    cell->setEditingAccessoryView(UIView::make(CGRectMake(0, 0, room, 0)));
    return cell;
}

std::optional<NSIndexPath> JXScreenContentViewController::tableViewTargetIndexPathForMoveFromRowAtIndexPathToProposedIndexPath(UITableView&,
    const NSIndexPath& from, const NSIndexPath& proposed)
{
    // Answering with the starting path puts the row back where it was. Drags therefore stay inside
    // the shown section, and a page changes section by being selected or deselected.
    if (from.section == kHiddenSection || proposed.section == kHiddenSection)
        return from;
    return proposed;
}

void JXScreenContentViewController::tableViewMoveRowAtIndexPathToIndexPath(UITableView&, const NSIndexPath& from, const NSIndexPath& to)
{
    auto& shown = m_dataSource[kShownSection];
    // Both rows must lie inside the list as it is before the move. The target is then at most the
    // end of the shortened list, where an insert is still valid.
    if (from.section != kShownSection || to.section != kShownSection || from.row >= static_cast<long>(shown.size())
        || to.row >= static_cast<long>(shown.size()))
        return;
    const unsigned page = shown[from.row];
    // The target row counts positions after the removal, so erasing comes first. Moving row 0 to
    // row 2 in 5, 6, 7, 8 gives 6, 7, 8 and then 6, 7, 5, 8.
    shown.erase(shown.begin() + from.row);
    shown.insert(shown.begin() + to.row, page);
    updateCellSelect();
}

// Appends a tapped hidden page to the shown list and sends the result. Taps in the shown section
// arrive as deselections instead.
void JXScreenContentViewController::tableViewDidSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    if (indexPath.section != kHiddenSection)
        return;
    auto& shown = m_dataSource[kShownSection];
    auto& hidden = m_dataSource[kHiddenSection];
    const unsigned page = hidden[indexPath.row];
    shown.push_back(page);
    hidden.erase(hidden.begin() + indexPath.row);
    // The lists are already changed here, because the table compares its row counts with the data
    // source when the updates end.
    table.beginUpdates();
    // The source path refers to the table before the move and the target to the table after it.
    // With four pages shown before the tap, the new one lands in row 4.
    table.moveRowAtIndexPath(indexPath, { kShownSection, static_cast<long>(shown.size()) - 1 });
    table.endUpdates();
    updateCellSelect();
}

// Takes an unchecked page out of the shown list, puts it among the hidden ones and sends the rest.
// Unchecking the last shown page sends an empty list.
void JXScreenContentViewController::tableViewDidDeselectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    if (indexPath.section != kShownSection)
        return;
    auto& shown = m_dataSource[kShownSection];
    auto& hidden = m_dataSource[kHiddenSection];
    const unsigned page = shown[indexPath.row];
    shown.erase(shown.begin() + indexPath.row);
    hidden.push_back(page);
    std::sort(hidden.begin(), hidden.end());
    // The page's place is known once the list is sorted, and the table needs it as the target row.
    // Page 5 joining 3 and 7 lands in row 1.
    const long row = std::find(hidden.begin(), hidden.end(), page) - hidden.begin();
    table.beginUpdates();
    table.moveRowAtIndexPath(indexPath, { kHiddenSection, row });
    table.endUpdates();
    updateCellSelect();
}
