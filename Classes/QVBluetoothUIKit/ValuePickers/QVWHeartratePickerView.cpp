/*
 * One wheel offers each whole heart rate in the range, row 0 being the minimum, and a label beside
 * the middle row follows the choice. Both setUpWithTitle and a selection on the wheel go through
 * updateTagForRow, which asks the data source for text and colour, measures the text and has
 * placeTag position the label. Layout calls placeTag again with the stored text size.
 */
#include "QVBluetoothUIKit/ValuePickers/QVWHeartratePickerView.h"

#include "foundation/NSString+Format.h"
#include "graphics/NSAttributedString.h"
#include "graphics/UIColor.h"
#include "uikit/UILabel.h"

#include <algorithm>
#include <limits>

namespace {
// From the value picker's centre to the middle row's centre.
constexpr CGFloat kMiddleRowBelowCentre = 24.5;
constexpr CGFloat kTagBesideCentre = 85;
} // namespace

QVWHeartratePickerView::QVWHeartratePickerView()
    : m_tagLabel(UILabel::make())
{
    // Stays hidden until the data source supplies text for a rate.
    m_tagLabel->setHidden(true);
    contentView()->addSubview(m_tagLabel);
}

void QVWHeartratePickerView::setMinHeartrate(long minHeartrate, long maxHeartrate)
{
    if (minHeartrate > maxHeartrate)
        return;
    m_minHeartrate = minHeartrate;
    m_maxHeartrate = maxHeartrate;
    valuePicker()->reloadAllData();
}

void QVWHeartratePickerView::setUpWithTitle(const std::optional<std::string>& title, long selectedHeartrate)
{
    valuePicker()->setTitle(title);
    // With the range 30 to 220, 72 gives row 42, and 250 is held at 220, giving row 190.
    const long row = std::clamp(selectedHeartrate, m_minHeartrate, m_maxHeartrate) - m_minHeartrate;
    valuePicker()->setSelectedRow(row, 0, false);
    updateTagForRow(row);
}

std::string QVWHeartratePickerView::valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long)
{
    return stringWithFormat("%ld", m_minHeartrate + row);
}

void QVWHeartratePickerView::valuePickerDidSelectRowInColumn(QVWValuePicker&, long row, long)
{
    updateTagForRow(row);
}

void QVWHeartratePickerView::updateTagForRow(long row)
{
    // The data source is held weakly. Once it is gone there is no text and the tag is hidden.
    auto dataSource = m_dataSource.lock();
    const long heartrate = m_minHeartrate + row;
    auto text = dataSource ? dataSource->heartratePickerHeartrateTagLabelForHeartrate(*this, heartrate) : nullptr;
    if (!text || text->length() == 0) {
        m_tagLabel->setHidden(true);
        return;
    }
    m_tagLabel->setAttributedText(text);
    m_tagLabel->setTextAlignment(NSTextAlignment::Center);
    // Measured as the label draws it: runs without a font take the label's.
    const CGFloat unbounded = std::numeric_limits<CGFloat>::max();
    m_tagTextSize = m_tagLabel->attributedText()->boundingRectWithSize(CGSizeMake(unbounded, unbounded), NSStringDrawingUsesLineFragmentOrigin).size;
    m_tagLabel->setClipsToBounds(true);
    // Text was found, so dataSource can't be null here.
    if (auto background = dataSource->heartratePickerHeartrateTagBackgroundColorForHeartrate(*this, heartrate))
        m_tagLabel->setBackgroundColor(*background ? *background : UIColor::clearColor());
    // Placed before it is shown, so the tag doesn't appear at the size and position of the
    // previous text.
    placeTag();
    m_tagLabel->setHidden(false);
}

// Beside the middle row of the value picker; placed again when the picker moves, since the
// tag may be set up before the picker has its place.
void QVWHeartratePickerView::placeTag()
{
    const CGRect picker = valuePicker()->frame();
    // Text 16 high makes a tag 20 high with a corner radius of 10, so its ends are half circles.
    const CGFloat height = m_tagTextSize.height + 4;
    m_tagLabel->setFrame(CGRectMake(picker.midX() + kTagBesideCentre, picker.midY() - height / 2 + kMiddleRowBelowCentre, m_tagTextSize.width + 10, height));
    m_tagLabel->layer()->setCornerRadius(height / 2);
}

void QVWHeartratePickerView::layoutSubviews()
{
    // The base class goes first because placeTag reads the value picker's frame.
    QVWWheelPickerView::layoutSubviews();
    placeTag();
}

void QVWHeartratePickerView::confirm(UIButton*)
{
    auto keep = sharedFrom(this);
    // Without a selected row the minimum is reported.
    if (auto block = std::exchange(m_didSelectValueBlock, nullptr))
        block(m_minHeartrate + selectedRow(0).value_or(0));
    hideAnimated(true);
}
