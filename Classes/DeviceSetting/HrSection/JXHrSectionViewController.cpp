/*
 * Edits an age and three heart-rate zones held in one record. A tap remembers the row in
 * m_selectIndex and opens a picker; the picker callback uses that index to choose the field to
 * write, then updateUI shows the record again. Rows 1 to 3 are also the zone numbers, which lets
 * zone() find the limits for display and for editing alike. Nothing is sent until
 * rightBarButtonClicked passes on the whole record.
 */
#include "DeviceSetting/HrSection/JXHrSectionViewController.h"

#include "JXBluetooth/JXK7SettingHRSectionData.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPickerViewController.h"
#include "graphics/UIColor.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UITableView.h"

#include <cstdio>

namespace {

// The lowest rate and the youngest age start their picker lists and are added back to a selected
// row index, so each serves as both bound and offset.
constexpr int kLowestRate = 20;
constexpr int kHighestRate = 300;
constexpr int kYoungestAge = 10;
constexpr int kOldestAge = 99;

// Pads to at least two digits; longer numbers keep their length, so 300 stays "300".
std::string twoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The limits of zone 1 to 3.
std::pair<std::uint16_t*, std::uint16_t*> zone(JXK7SettingHRSectionData& zones, long number)
{
    // The pointers lead into the record passed in, so writing through them edits it directly, and
    // they are valid only as long as it lives. Any other number gives a null pair, which a caller
    // with an unchecked number has to test for.
    switch (number) {
    case 1:
        return { &zones.section1Min, &zones.section1Max };
    case 2:
        return { &zones.section2Min, &zones.section2Max };
    case 3:
        return { &zones.section3Min, &zones.section3Max };
    default:
        return { nullptr, nullptr };
    }
}

} // namespace

JXHrSectionViewController::JXHrSectionViewController() : JXBaseSettingViewController(JXK7SettingHRSectionData::kSettingType) { }

const std::vector<std::string>& JXHrSectionViewController::hearRateValueAry()
{
    if (m_hearRateValueAry.empty())
        for (int rate = kLowestRate; rate <= kHighestRate; ++rate)
            m_hearRateValueAry.push_back(twoDigits(rate));
    return m_hearRateValueAry;
}

std::vector<std::string> JXHrSectionViewController::ageValueArray()
{
    std::vector<std::string> ages;
    for (int age = kYoungestAge; age <= kOldestAge; ++age)
        ages.push_back(twoDigits(age));
    return ages;
}

const std::vector<std::shared_ptr<JXBaseSetCellModel>>& JXHrSectionViewController::modelAry()
{
    if (m_modelAry.empty()) {
        // The age row comes first so that each zone's number equals its index in the list;
        // updateUI depends on this.
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(kAgeRow, JXBaseSetCellStyle::TitleValue, "年龄", ""));
        for (int number = 1; number <= 3; ++number)
            m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(number, JXBaseSetCellStyle::TitleValueArrow,
                "心率区间" + std::to_string(number), "20~30"));
    }
    return m_modelAry;
}

void JXHrSectionViewController::viewDidLoad()
{
    JXBaseSettingViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    navigationItem()->setRightBarButtonItem(
        UIBarButtonItem::initWithTitle("确定", UIBarButtonItemStyle::Plain, sharedFrom(this), &JXHrSectionViewController::rightBarButtonClicked));
    updateUI();
}

void JXHrSectionViewController::updateUI()
{
    if (auto zones = dataAs<JXK7SettingHRSectionData>()) {
        const auto& rows = modelAry();
        // The cast makes it plain that the age is converted as a number and not as a character.
        rows[kAgeRow]->subStr = std::to_string(static_cast<unsigned>(zones->age));
        for (long number = 1; number <= 3; ++number) {
            // The loop stays within 1 to 3, so the pointers are not null here.
            auto [low, high] = zone(*zones, number);
            rows[static_cast<std::size_t>(number)]->subStr = rangeText(*low, *high);
        }
    }
    tableView()->reloadData();
}

void JXHrSectionViewController::rightBarButtonClicked(UIBarButtonItem*)
{
    sendCurrentData();
}

std::shared_ptr<UITableViewCell> JXHrSectionViewController::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    auto cell = dequeueSetCell(table, indexPath);
    cell->updateCellWithModel(modelAry()[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

void JXHrSectionViewController::tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath)
{
    handleCellClickWithModel(*modelAry()[static_cast<std::size_t>(indexPath.row)]);
}

void JXHrSectionViewController::handleCellClickWithModel(const JXBaseSetCellModel& model)
{
    // Kept until the picker answers, since pickerViewControllerDidSelect uses it to tell age from
    // zones.
    m_selectIndex = model.setType;
    // Age needs one column, a zone two: lower and upper limit.
    if (m_selectIndex == kAgeRow)
        showPicker(m_selectIndex, { ageValueArray() });
    else
        showPicker(m_selectIndex, { hearRateValueAry(), hearRateValueAry() });
}

void JXHrSectionViewController::pickerViewControllerDidSelect(JXSetPickerViewController& picker)
{
    const auto rows = selectedRows(picker);
    if (auto zones = dataAs<JXK7SettingHRSectionData>()) {
        if (m_selectIndex == kAgeRow) {
            // Row 15 becomes age 25.
            zones->age = static_cast<std::uint8_t>(rows[0] + kYoungestAge);
        } else if (auto [low, high] = zone(*zones, m_selectIndex); low && rows.size() == 2) {
            *low = static_cast<std::uint16_t>(rows[0] + kLowestRate);
            *high = static_cast<std::uint16_t>(rows[1] + kLowestRate);
        }
    }
    picker.dismissViewControllerAnimated(true, nullptr);
    updateUI();
}
