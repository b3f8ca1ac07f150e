#pragma once

#include "QVBluetoothUIKit/ValuePickers/QVWWheelPickerView.h"

#include <memory>

class QVWSplashesTimePicker;

enum class QVWSplashesTimePickerType : unsigned long {
    HourOfDay = 0, // "07:00"
    HourCount = 1, // 1 to 8 hours
};

// A delegate that is set answers confirm; without one, confirm only closes the picker.
class QVWSplashesTimePickerDelegate {
public:
    virtual ~QVWSplashesTimePickerDelegate() = default;
    // HourOfDay: the hour of the day; HourCount: the number of hours less one.
    virtual void qvwSplashestimePicker(QVWSplashesTimePicker&, long selectedIndex) = 0;
};

// An hour of the day or a count of hours from 1 to 8, as its type says.
class QVWSplashesTimePicker : public QVWWheelPickerView {
public:
    static std::shared_ptr<QVWSplashesTimePicker> make() { return build<QVWSplashesTimePicker>(); }

    QVWSplashesTimePickerType pickerType() const { return m_pickerType; }
    void setPickerType(QVWSplashesTimePickerType type);
    // The hour the picker was set up with, then the one the user turned to.
    long preSelectedHour() const { return m_preSelectedHour; }
    std::shared_ptr<QVWSplashesTimePickerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVWSplashesTimePickerDelegate>& delegate) { m_delegate = delegate; }

    void setUpWithTitle(const std::optional<std::string>& title, long selectedHour);
    void confirm(UIButton* sender) override;

    long numOfColumnInValuePicker(QVWValuePicker&) override { return 1; }
    long valuePickerNumOfRowInColumn(QVWValuePicker&, long) override { return m_pickerType == QVWSplashesTimePickerType::HourOfDay ? 24 : 8; }
    std::string valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long column) override;
    std::optional<std::string> valuePickerTitleForColumn(QVWValuePicker&, long) override;
    CGPoint valuePickerOffsetForTitleAtColumn(QVWValuePicker&, long) override;
    void valuePickerDidSelectRowInColumn(QVWValuePicker&, long row, long column) override;

private:
    QVWSplashesTimePickerType m_pickerType { QVWSplashesTimePickerType::HourOfDay };
    long m_preSelectedHour { 0 };
    std::weak_ptr<QVWSplashesTimePickerDelegate> m_delegate;
};
