/*
 * Converts dates to text and back through one ICU formatter that is derived from the pattern,
 * locale, time zone and calendar. A setter stores its value and rebuilds that formatter under the
 * mutex, and conversions take the same mutex, so a conversion sees either the old settings or the
 * new ones. When the formatter could not be built, both conversions return an empty result.
 */
#include "foundation/NSDateFormatter.h"

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

NSDateFormatter::NSDateFormatter()
    : m_locale(NSLocale::currentLocale())
    , m_timeZone(NSTimeZone::defaultTimeZone())
    , m_calendar(NSCalendarIdentifierGregorian)
{
    // No lock is needed here, since no other thread can reach the object yet. The pattern is still
    // empty, so dates format as empty text until one is set.
    rebuild();
}

NSDateFormatter::~NSDateFormatter() = default;

void NSDateFormatter::rebuild()
{
    icu::Locale locale(m_locale.localeIdentifier().c_str());
    UErrorCode status = U_ZERO_ERROR;
    // The keyword overrides the calendar the locale would choose: a th_TH locale would otherwise
    // count Buddhist years.
    locale.setKeywordValue("calendar", m_calendar.c_str(), status);
    // ICU calls do nothing when handed a failed status, so it is cleared before the next use.
    status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(m_pattern), locale, status);
    if (U_FAILURE(status)) {
        // A pattern ICU rejects formats nothing and parses nothing.
        m_format.reset();
        return;
    }
    format->setTimeZone(m_timeZone.icuTimeZone());
    // Strict parsing rejects 2025-02-30 instead of rolling it over to March 2.
    format->setLenient(false);
    m_format = std::move(format);
}

std::string NSDateFormatter::dateFormat() const
{
    std::lock_guard lock(m_mutex);
    return m_pattern;
}

void NSDateFormatter::setDateFormat(std::string pattern)
{
    std::lock_guard lock(m_mutex);
    m_pattern = std::move(pattern);
    rebuild();
}

NSLocale NSDateFormatter::locale() const
{
    std::lock_guard lock(m_mutex);
    return m_locale;
}

void NSDateFormatter::setLocale(const NSLocale& locale)
{
    std::lock_guard lock(m_mutex);
    m_locale = locale;
    rebuild();
}

NSTimeZone NSDateFormatter::timeZone() const
{
    std::lock_guard lock(m_mutex);
    return m_timeZone;
}

void NSDateFormatter::setTimeZone(const NSTimeZone& zone)
{
    std::lock_guard lock(m_mutex);
    m_timeZone = zone;
    rebuild();
}

std::string NSDateFormatter::calendarIdentifier() const
{
    std::lock_guard lock(m_mutex);
    return m_calendar;
}

void NSDateFormatter::setCalendar(const NSCalendar& calendar)
{
    std::lock_guard lock(m_mutex);
    // Takes just the identifier; the calendar's own time zone and locale do not replace the
    // formatter's.
    m_calendar = calendar.calendarIdentifier();
    rebuild();
}

std::string NSDateFormatter::stringFromDate(const NSDate& date) const
{
    std::lock_guard lock(m_mutex);
    if (!m_format)
        return {};
    icu::UnicodeString text;
    // ICU counts in milliseconds, so 1.5 seconds is passed as 1500.
    m_format->format(date.timeIntervalSince1970() * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<NSDate> NSDateFormatter::dateFromString(const std::string& text) const
{
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    std::lock_guard lock(m_mutex);
    if (!m_format || input.isEmpty())
        return std::nullopt;
    icu::ParsePosition position(0);
    UDate milliseconds = m_format->parse(input, position);
    // The error index stays at -1 on success, but ICU also accepts a matching prefix. With
    // yyyy-MM-dd, "2025-06-15x" stops at index 10 of 11 and is refused here.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return NSDate::dateWithTimeIntervalSince1970(milliseconds / 1000.0);
}
