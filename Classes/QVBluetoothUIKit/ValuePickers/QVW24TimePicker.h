#pragma once

#include "QVBluetoothUIKit/ValuePickers/QVWWheelPickerView.h"

#include <functional>
#include <memory>

class QVW24TimePicker;

// A delegate that is set answers confirm; without one, confirm only closes the picker.
class QVW24TimePickerDelegate {
public:
    virtual ~QVW24TimePickerDelegate() = default;
    virtual void qvw24timePicker(QVW24TimePicker&, long hour, long minute) = 0;
};

// A time of day in 24-hour form on an hour and a minute wheel, from minHour (and, in that
// hour, from minMinitueUnderMinHour) on.
class QVW24TimePicker : public QVWWheelPickerView {
public:
    using PickHandle = std::function<void(long hour, long minute)>;

    static std::shared_ptr<QVW24TimePicker> make() { return build<QVW24TimePicker>(); }

    long minHour() const { return m_minHour; }
    void setMinHour(long hour);
    long minMinitueUnderMinHour() const { return m_minMinitueUnderMinHour; }
    void setMinMinitueUnderMinHour(long minute);
    long preSelectedHour() const { return m_preSelectedHour; }
    long preSelectedMintue() const { return m_preSelectedMintue; }
    std::shared_ptr<QVW24TimePickerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVW24TimePickerDelegate>& delegate) { m_delegate = delegate; }
    const PickHandle& pickHandle() const { return m_pickHandle; }
    void setPickHandle(PickHandle handle) { m_pickHandle = std::move(handle); }

    void setUpWithTitle(const std::optional<std::string>& title, long selectedHour, long selectedMinute);
    void confirm(UIButton* sender) override;

    // QVWValuePickerDataSource, QVWValuePickerDelegate
    long numOfColumnInValuePicker(QVWValuePicker&) override { return 2; }
    long valuePickerNumOfRowInColumn(QVWValuePicker&, long column) override;
    std::string valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long column) override;
    std::optional<std::string> valuePickerTitleForColumn(QVWValuePicker&, long column) override;
    void valuePickerDidSelectRowInColumn(QVWValuePicker&, long row, long column) override;

private:
    // The hour the hour wheel shows now.
    long shownHour() const;
    bool minutesStartLate() const { return shownHour() == m_minHour; }

    long m_minHour { 0 };
    long m_minMinitueUnderMinHour { 0 };
    long m_preSelectedHour { 0 };
    long m_preSelectedMintue { 0 };
    std::weak_ptr<QVW24TimePickerDelegate> m_delegate;
    PickHandle m_pickHandle;
};
