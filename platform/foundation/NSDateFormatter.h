#pragma once

#include "foundation/NSCalendar.h"
#include "foundation/NSDate.h"
#include "foundation/NSLocale.h"
#include "foundation/NSTimeZone.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

// Dates to text and back with a pattern ("yyyy-MM-dd HH:mm:ss"), in a locale, a calendar and a
// time zone: by default the current locale, its calendar and the default time zone.
// One formatter may be used from several threads.
class NSDateFormatter {
public:
    NSDateFormatter();
    NSDateFormatter(const NSDateFormatter&) = delete;
    NSDateFormatter& operator=(const NSDateFormatter&) = delete;
    ~NSDateFormatter();

    std::string dateFormat() const;
    void setDateFormat(std::string pattern);
    NSLocale locale() const;
    void setLocale(const NSLocale& locale);
    NSTimeZone timeZone() const;
    void setTimeZone(const NSTimeZone& zone);
    std::string calendarIdentifier() const;
    void setCalendar(const NSCalendar& calendar);

    std::string stringFromDate(const NSDate& date) const;
    // nullopt unless the whole text matches the pattern.
    std::optional<NSDate> dateFromString(const std::string& text) const;

private:
    void rebuild(); // m_mutex held

    mutable std::mutex m_mutex;
    std::string m_pattern;
    NSLocale m_locale;
    NSTimeZone m_timeZone;
    std::string m_calendar;
    std::unique_ptr<icu::SimpleDateFormat> m_format;
};
