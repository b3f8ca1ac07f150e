#pragma once

#include "foundation/NSDate.h"
#include "foundation/NSDateComponents.h"
#include "foundation/NSLocale.h"
#include "foundation/NSRange.h"
#include "foundation/NSTimeZone.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

inline constexpr const char* NSCalendarIdentifierGregorian = "gregorian";
inline constexpr const char* NSCalendarIdentifierChinese = "chinese";

// A calendar over ICU in a time zone. Copies are independent; one calendar may be used from
// several threads.
class NSCalendar {
public:
    // Gregorian in the default time zone and the current locale.
    static NSCalendar currentCalendar();
    // nullopt for an identifier other than the two above.
    static std::optional<NSCalendar> calendarWithIdentifier(const std::string& identifier);

    NSCalendar(const NSCalendar& other);
    NSCalendar& operator=(const NSCalendar& other);
    ~NSCalendar();

    const std::string& calendarIdentifier() const { return m_identifier; }
    const NSTimeZone& timeZone() const { return m_timeZone; }
    void setTimeZone(const NSTimeZone& zone);
    const NSLocale& locale() const { return m_locale; }
    // 1 = Sunday; the locale's until set.
    unsigned long firstWeekday() const;
    void setFirstWeekday(unsigned long weekday);
    unsigned long minimumDaysInFirstWeek() const;
    void setMinimumDaysInFirstWeek(unsigned long days);

    NSDateComponents components(unsigned long units, const NSDate& date) const;
    // The difference from one date to the other in the given units, largest unit first.
    NSDateComponents components(unsigned long units, const NSDate& from, const NSDate& to) const;
    long component(NSCalendarUnit unit, const NSDate& date) const;
    // Unset fields count from the start of their larger unit; out-of-range fields carry over.
    std::optional<NSDate> dateFromComponents(const NSDateComponents& components) const;
    std::optional<NSDate> dateByAddingComponents(const NSDateComponents& components, const NSDate& date) const;
    std::optional<NSDate> dateByAddingUnit(NSCalendarUnit unit, long value, const NSDate& date) const;
    NSDate startOfDayForDate(const NSDate& date) const;
    // The range of a smaller unit within a larger one at the date, e.g. days 1-30 of a month.
    NSRange rangeOfUnit(NSCalendarUnit smaller, NSCalendarUnit larger, const NSDate& date) const;
    bool isDateInToday(const NSDate& date) const;
    bool isDateInYesterday(const NSDate& date) const;
    bool isDate(const NSDate& date, const NSDate& inSameDayAsDate) const;

private:
    NSCalendar(std::string identifier, NSTimeZone zone, NSLocale locale);
    void rebuild();

    std::string m_identifier;
    NSTimeZone m_timeZone;
    NSLocale m_locale;
    std::optional<unsigned long> m_firstWeekday;
    std::optional<unsigned long> m_minimumDaysInFirstWeek;
    mutable std::mutex m_mutex;
    std::unique_ptr<icu::Calendar> m_calendar;
};
