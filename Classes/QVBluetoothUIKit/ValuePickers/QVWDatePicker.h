#pragma once

#include "QVBluetoothUIKit/ValuePickers/QVWWheelPickerView.h"
#include "foundation/NSCalendar.h"
#include "foundation/NSDate.h"

#include <functional>
#include <memory>

class QVWDatePicker;

// A delegate that is set takes the date instead of the block.
class QVWDatePickerDelegate {
public:
    virtual ~QVWDatePickerDelegate() = default;
    virtual void qvwDatePicker(QVWDatePicker&, const NSDate& date) = 0;
};

// A calendar date between minDate and maxDate on year, month and day wheels: in that order
// for Chinese, month (by name), day and year otherwise. The month and day wheels offer only
// the days in range. Dates are Gregorian, in the device's time zone.
class QVWDatePicker : public QVWWheelPickerView {
public:
    using ValueBlock = std::function<void(const NSDate& date)>;
    enum class Role { Year, Month, Day };

    static std::shared_ptr<QVWDatePicker> make() { return build<QVWDatePicker>(); }
    QVWDatePicker();

    const NSDate& minDate() const { return m_minDate; }
    const NSDate& maxDate() const { return m_maxDate; }
    // Ignored when the minimum is later than the maximum.
    void setMinDate(const NSDate& minDate, const NSDate& maxDate);
    long minYear() const { return m_minYear; }
    long minMonthUnderMinYear() const { return m_minMonthUnderMinYear; }
    long minDayUnderMinMonth() const { return m_minDayUnderMinMonth; }
    long maxYear() const { return m_maxYear; }
    long maxMonthUnderMaxYear() const { return m_maxMonthUnderMaxYear; }
    long maxDayUnderMaxMonth() const { return m_maxDayUnderMaxMonth; }
    long preSelectedYear() const { return m_preSelectedYear; }
    long preSelectedMonth() const { return m_preSelectedMonth; }
    long preSelectedDay() const { return m_preSelectedDay; }
    const NSCalendar& currentCalendar() const { return m_currentCalendar; }
    bool isZh() const { return m_isZh; }
    std::shared_ptr<QVWDatePickerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVWDatePickerDelegate>& delegate) { m_delegate = delegate; }
    // Called once, on the first confirm, when no delegate is set.
    void setDidSelectValueBlock(ValueBlock block) { m_didSelectValueBlock = std::move(block); }

    // The column showing the role, in this picker's order.
    long columnOf(Role role) const;
    Role roleOf(long column) const;

    // A date outside the range selects the nearest end of it.
    void setUpWithTitle(const std::optional<std::string>& title, const NSDate& selectedDate);
    void confirm(UIButton* sender) override;

    long numOfColumnInValuePicker(QVWValuePicker&) override { return 3; }
    long valuePickerNumOfRowInColumn(QVWValuePicker&, long column) override;
    std::string valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long column) override;
    std::optional<std::string> valuePickerTitleForColumn(QVWValuePicker&, long column) override;
    CGPoint valuePickerOffsetForTitleAtColumn(QVWValuePicker&, long column) override;
    void valuePickerDidSelectRowInColumn(QVWValuePicker&, long row, long column) override;

private:
    void storeRange(const NSDate& minDate, const NSDate& maxDate);
    // What the wheels show now: the year, and the month (1 to 12) in it.
    long shownYear() const;
    long shownMonth() const;
    long monthRows(long year) const;
    long dayRows(long year, long month) const;
    long firstMonth(long year) const;
    long firstDay(long year, long month) const;
    long daysInMonth(long year, long month) const;
    // A reloaded wheel whose row is gone rests on its last row instead of between rows.
    void reloadKeepingARow(Role role);

    NSCalendar m_currentCalendar;
    NSDate m_minDate;
    NSDate m_maxDate;
    long m_minYear { 0 };
    long m_minMonthUnderMinYear { 1 };
    long m_minDayUnderMinMonth { 1 };
    long m_maxYear { 0 };
    long m_maxMonthUnderMaxYear { 12 };
    long m_maxDayUnderMaxMonth { 31 };
    long m_preSelectedYear { 0 };
    long m_preSelectedMonth { 1 };
    long m_preSelectedDay { 1 };
    bool m_isZh;
    std::weak_ptr<QVWDatePickerDelegate> m_delegate;
    ValueBlock m_didSelectValueBlock;
};
