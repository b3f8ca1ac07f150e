/*
 * Two wheels pick a lower and an upper heart rate, and each limits the other so that lower stays
 * below upper. applyRange sets the first and last value of both wheels, and the row counts and
 * texts are read from these. A selection on one wheel moves the facing end of the other and
 * reloads it. Moving the upper wheel's start shifts its row numbers, so its row is then corrected
 * to keep the same value. Set the limits before calling setUpWithTitle, which derives the wheels'
 * ends from them.
 */
#include "QVBluetoothUIKit/ValuePickers/QVWHeartrateSectionPickerView.h"

#include "foundation/NSString+Format.h"
#include "graphics/UIColor.h"

#include <algorithm>

namespace {
// Column numbers of the two wheels.
constexpr long kLower = 0;
constexpr long kUpper = 1;
} // namespace

QVWHeartrateSectionPickerView::QVWHeartrateSectionPickerView()
    : m_shortLineView(UIView::make(CGRectMake(0, 0, 12, 1)))
{
    m_shortLineView->setBackgroundColor(UIColor::colorWithRed(182 / 255.0, 182 / 255.0, 182 / 255.0, 1));
    contentView()->addSubview(m_shortLineView);
    // Until set up, the whole range.
    applyRange(m_minHeartrate, m_maxHeartrate);
}

void QVWHeartrateSectionPickerView::setMinHeartrate(long minHeartrate, long maxHeartrate)
{
    if (minHeartrate > maxHeartrate)
        return;
    m_minHeartrate = minHeartrate;
    m_maxHeartrate = maxHeartrate;
    valuePicker()->reloadAllData();
}

// With limits 30 to 220, a choice of 60 and 100 gives a lower wheel of 30 to 99 and an upper wheel
// of 61 to 220.
void QVWHeartrateSectionPickerView::applyRange(long lower, long upper)
{
    m_currentSelectedMinHeartrate = lower;
    m_currentSelectedMaxHeartrate = upper;
    m_llMinHeartrate = m_minHeartrate;
    m_llMaxHeartrate = upper - 1;
    m_hlMinHeartrate = lower + 1;
    m_hlMaxHeartrate = m_maxHeartrate;
}

void QVWHeartrateSectionPickerView::setUpWithTitle(const std::optional<std::string>& title, long selectedMinHeartrate, long selectedMaxHeartrate)
{
    if (selectedMinHeartrate >= selectedMaxHeartrate)
        return;
    // Clamping can make two different values equal: with a minimum of 30, both 10 and 25 become
    // 30.
    const long lower = std::clamp(selectedMinHeartrate, m_minHeartrate, m_maxHeartrate);
    const long upper = std::clamp(selectedMaxHeartrate, m_minHeartrate, m_maxHeartrate);
    // Both held at one end of the range leave no range: an empty wheel and a dead confirm.
    if (lower >= upper)
        return;
    valuePicker()->setTitle(title);
    applyRange(lower, upper);
    // The wheels need their new rows before a row is selected. For 60 and 100 these are 60 - 30 =
    // 30 and 100 - 61 = 39.
    valuePicker()->reloadAllData();
    valuePicker()->setSelectedRow(lower - m_llMinHeartrate, kLower, false);
    valuePicker()->setSelectedRow(upper - m_hlMinHeartrate, kUpper, false);
}

long QVWHeartrateSectionPickerView::valuePickerNumOfRowInColumn(QVWValuePicker&, long column)
{
    const long rows = column == kLower ? m_llMaxHeartrate - m_llMinHeartrate + 1 : m_hlMaxHeartrate - m_hlMinHeartrate + 1;
    return std::max(0L, rows);
}

std::string QVWHeartrateSectionPickerView::valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long column)
{
    return stringWithFormat("%ld", (column == kLower ? m_llMinHeartrate : m_hlMinHeartrate) + row);
}

std::optional<std::string> QVWHeartrateSectionPickerView::valuePickerTitleForColumn(QVWValuePicker&, long)
{
    return localized("main_heartrate_unit");
}

// Both values lean towards the dash between them in the middle.
std::optional<CGPoint> QVWHeartrateSectionPickerView::valuePickerOffsetForValueStringAtColumn(QVWValuePicker& picker, long column)
{
    const CGRect frame = picker.frame();
    if (column == kLower)
        return CGPointMake(118.5 - frame.midX() / 2, 0);
    return CGPointMake(frame.midX() - 0.75 * frame.width() + 50.5, 0);
}

void QVWHeartrateSectionPickerView::valuePickerDidSelectRowInColumn(QVWValuePicker&, long row, long column)
{
    if (column == kUpper) {
        // Row 39 on a wheel starting at 61 is 100, so the lower wheel now ends at 99. Its start
        // doesn't move, so its row numbers keep their values and need no correction.
        m_llMaxHeartrate = m_hlMinHeartrate + row - 1;
        valuePicker()->reloadDataInColumn(kLower);
        return;
    }
    // The row and the old start are read before the start changes, as together they give the
    // chosen upper value.
    const std::optional<long> upperRow = selectedRow(kUpper);
    const long previousStart = m_hlMinHeartrate;
    m_hlMinHeartrate = m_llMinHeartrate + row + 1;
    valuePicker()->reloadDataInColumn(kUpper);
    // If lower goes from 60 to 70, the start goes from 61 to 71 and row 39 becomes 39 + 61 - 71 =
    // 29, which is still 100. The lower wheel ends below the upper value, so the result isn't
    // negative.
    if (upperRow)
        valuePicker()->setSelectedRow(*upperRow + previousStart - m_hlMinHeartrate, kUpper, false);
}

void QVWHeartrateSectionPickerView::layoutSubviews()
{
    // The dash is centred on the value picker's frame, so the base class lays out first.
    QVWWheelPickerView::layoutSubviews();
    const CGRect picker = valuePicker()->frame();
    m_shortLineView->setCenter(CGPointMake(picker.midX(), picker.midY() + QVWValuePicker::kControlContainerHeight / 2));
}

void QVWHeartrateSectionPickerView::confirm(UIButton*)
{
    const std::optional<long> lowerRow = selectedRow(kLower);
    const std::optional<long> upperRow = selectedRow(kUpper);
    // An incomplete range leaves the picker open and the block in place for a later confirm.
    if (!lowerRow || !upperRow)
        return;
    auto keep = sharedFrom(this);
    if (auto block = std::exchange(m_didSelectValueBlock, nullptr))
        block(m_llMinHeartrate + *lowerRow, m_hlMinHeartrate + *upperRow);
    hideAnimated(true);
}
