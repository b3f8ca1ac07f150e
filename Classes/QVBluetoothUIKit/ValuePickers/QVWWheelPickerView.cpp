/*
 * Sets up a modal sheet around one value picker and acts as its data source, delegate and button
 * target. Construction has two steps: the constructor creates the views, then build calls
 * installValuePicker, which wires them and loads the rows. Subclasses supply the row content and
 * confirm, reading the chosen row through selectedRow.
 */
#include "QVBluetoothUIKit/ValuePickers/QVWWheelPickerView.h"

#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"
#include "graphics/UIColor.h"
#include "uikit/UIButton.h"

QVWWheelPickerView::QVWWheelPickerView()
    : QVWFullScreenHUDBackgroundView(0)
    , m_valuePicker(QVWValuePicker::make(CGRectMake(0, 0, 200, 200)))
    , m_homeIndicatorStrip(UIView::make())
{
    m_homeIndicatorStrip->setBackgroundColor(UIColor::whiteColor());
    contentView()->addSubview(m_homeIndicatorStrip);
    contentView()->addSubview(m_valuePicker);
}

// Runs after construction, because sharedFrom needs an owning shared_ptr and reloadAllData calls
// virtual methods that the subclass implements.
void QVWWheelPickerView::installValuePicker()
{
    auto self = sharedFrom(this);
    m_valuePicker->setDataSource(self);
    m_valuePicker->setDelegate(self);
    m_valuePicker->cancleButton()->addTarget(self, &QVWWheelPickerView::cancle, UIControlEventTouchUpInside);
    m_valuePicker->confirmButton()->addTarget(self, &QVWWheelPickerView::confirm, UIControlEventTouchUpInside);
    // Comes last, since without the data source the reload would create no wheels.
    m_valuePicker->reloadAllData();
}

void QVWWheelPickerView::updateConstraints()
{
    // The constraints are made on the first pass only; later passes would add them again.
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        const auto& content = contentView();
        mas_makeConstraints(m_valuePicker, [&](MASConstraintMaker& make) {
            make.leading().trailing().equalTo(content);
            make.bottom().equalTo(content).offset(-qv_homeIndicatorInset());
            make.height().equalTo(kValuePickerHeight);
        });
        mas_makeConstraints(m_homeIndicatorStrip, [&](MASConstraintMaker& make) {
            make.leading().trailing().bottom().equalTo(content);
            // The strip fills what the inset leaves below the picker: an inset of 34 makes it 34
            // high, and an inset of 0 gives it no height.
            make.top().equalTo(mas_bottom(m_valuePicker));
        });
    }
    QVWFullScreenHUDBackgroundView::updateConstraints();
}

void QVWWheelPickerView::cancle(UIButton*)
{
    hideAnimated(true);
}

std::optional<long> QVWWheelPickerView::selectedRow(long column) const
{
    const long row = m_valuePicker->selectedRowInColumn(column);
    // Turns the sentinel, the largest long, into an empty optional so that callers cannot do
    // arithmetic on it as if it were a row.
    if (row == QVWValuePicker::kNotFound)
        return std::nullopt;
    return row;
}

std::string QVWWheelPickerView::localized(const std::string& key)
{
    // A key without a translation is returned unchanged, so callers get a text in either case.
    return qv_localizedStringForKey(key).value_or(key);
}
