#pragma once

#include "QVBluetoothUIKit/BaseView/QVWFullScreenHUDBackgroundView.h"
#include "QVBluetoothUIKit/ValuePickers/QVWValuePicker.h"

#include <memory>
#include <optional>
#include <string>

class UIButton;

// What the modal wheel pickers share: a value picker 250 high along the bottom of the
// backdrop (above the home indicator, its white running on under it), this view as its data source and delegate, cancel closing the backdrop and
// confirm handing the value on. Subclasses turn rows into values.
class QVWWheelPickerView : public QVWFullScreenHUDBackgroundView, public QVWValuePickerDataSource, public QVWValuePickerDelegate {
public:
    static constexpr CGFloat kValuePickerHeight = 250;

    const std::shared_ptr<QVWValuePicker>& valuePicker() const { return m_valuePicker; }

    void cancle(UIButton* sender);
    virtual void confirm(UIButton* sender) = 0;

    void updateConstraints() override;

    // QVWValuePickerDataSource: the unit beside the middle row, unless a picker says otherwise.
    CGPoint valuePickerOffsetForTitleAtColumn(QVWValuePicker&, long) override { return { 24, 2 }; }

protected:
    QVWWheelPickerView();

    // Makes a picker of the class with its value picker wired to it.
    template<typename T>
    static std::shared_ptr<T> build()
    {
        auto picker = std::make_shared<T>();
        picker->installValuePicker();
        return picker;
    }
    // The row in the middle of a column, or nothing while the column is between rows.
    std::optional<long> selectedRow(long column) const;
    static std::string localized(const std::string& key);

private:
    void installValuePicker();

    std::shared_ptr<QVWValuePicker> m_valuePicker;
    // The sheet's white under the wheels, which stay above the home indicator.
    std::shared_ptr<UIView> m_homeIndicatorStrip;
    bool m_hasAddedConstraints { false };
};
