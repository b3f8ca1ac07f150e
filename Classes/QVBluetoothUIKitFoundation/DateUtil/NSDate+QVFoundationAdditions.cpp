/*
 * Formats and parses text through shared formatters found by pattern, and compares dates by day,
 * month or year. The text functions, and one of the month tests, get their formatter from a single
 * process-wide cache; the other comparisons use the user's current calendar. Whoever receives a
 * formatter must not change it, since other callers hold the same object.
 */
#include "QVBluetoothUIKitFoundation/DateUtil/NSDate+QVFoundationAdditions.h"

#include "foundation/NSCalendar.h"
#include "foundation/NSString.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

constexpr std::size_t kFormatterCacheLimit = 100;

// Keyed by pattern and zone, so a change of the device's zone takes effect at once.
class FormatterCache {
public:
    // The lock covers both lookup and insertion, so two threads that ask for the same new pattern
    // get the same formatter, already set up.
    std::shared_ptr<QVDateFormatter> formatterFor(const std::string& format)
    {
        NSTimeZone zone = NSTimeZone::systemTimeZone();
        std::lock_guard lock(m_mutex);
        auto key = std::make_pair(format, zone.name());
        if (auto it = m_formatters.find(key); it != m_formatters.end())
            return it->second;
        auto formatter = std::make_shared<QVDateFormatter>();
        formatter->setDateFormat(format);
        formatter->setTimeZone(zone);
        // The map is ordered by key, so the entry dropped is the one with the smallest pattern and
        // zone, not the oldest. Callers that still hold it keep it alive through their shared
        // pointer.
        if (m_formatters.size() >= kFormatterCacheLimit)
            m_formatters.erase(m_formatters.begin());
        m_formatters.emplace(std::move(key), formatter);
        return formatter;
    }

private:
    std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<QVDateFormatter>> m_formatters;
};

FormatterCache& formatterCache()
{
    // The cache is not deleted, so it stays usable for code that runs while the process exits.
    static FormatterCache* s_cache = new FormatterCache;
    return *s_cache;
}

bool sameComponents(const NSDate& date, const NSDate& other, unsigned long units)
{
    NSCalendar calendar = NSCalendar::currentCalendar();
    return calendar.components(units, date) == calendar.components(units, other);
}

}

std::shared_ptr<QVDateFormatter> qv_dateFormatterForDateFormat(const std::string& format)
{
    return formatterCache().formatterFor(format);
}

std::string qv_nsdateStringWithFormat(const NSDate& date, const std::optional<std::string>& format)
{
    return qv_dateFormatterForDateFormat(format.value_or(kQVCompactDateFormat))->stringFromDate(date);
}

std::optional<NSDate> qv_dateWithStringWithFormat(const std::string& text, const std::optional<std::string>& format)
{
    std::string pattern = format.value_or(kQVCompactDateFormat);
    // Cutting by the pattern's length needs patterns whose text is as long as they are, as with
    // "yyyy-MM-dd". "2024-05-06 07:08:09.123" is cut to 19 characters and loses its milliseconds.
    std::size_t length = utf16Length(pattern);
    if (utf16Length(text) < length)
        return std::nullopt;
    return qv_dateFormatterForDateFormat(pattern)->dateFromString(substringToIndex(text, length));
}

// Compares Gregorian year and month texts in the device's zone, while qv_isSameMonth compares
// parts from the current calendar.
bool qv_sameMonthWithDate(const NSDate& date, const NSDate& other)
{
    auto formatter = qv_dateFormatterForDateFormat("yyyy-MM");
    return formatter->stringFromDate(date) == formatter->stringFromDate(other);
}

bool qv_isSameDay(const NSDate& date, const NSDate& other)
{
    return sameComponents(date, other, NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay);
}

bool qv_isSameMonth(const NSDate& date, const NSDate& other)
{
    return sameComponents(date, other, NSCalendarUnitYear | NSCalendarUnitMonth);
}

bool qv_isSameYear(const NSDate& date, const NSDate& other)
{
    return sameComponents(date, other, NSCalendarUnitYear);
}

// Both sides are cut to the start of their day, so two times on the same day are neither later nor
// earlier.
bool qv_isLaterDayThanDate(const NSDate& date, const NSDate& other)
{
    NSCalendar calendar = NSCalendar::currentCalendar();
    return calendar.startOfDayForDate(date) > calendar.startOfDayForDate(other);
}

bool qv_isEarlierDayThanDate(const NSDate& date, const NSDate& other)
{
    NSCalendar calendar = NSCalendar::currentCalendar();
    return calendar.startOfDayForDate(date) < calendar.startOfDayForDate(other);
}

std::string qv_getNowDateFromatAnDate(const NSDate& date)
{
    int offset = NSTimeZone::systemTimeZone().secondsFromGMTForDate(date);
    return qv_nsdateStringWithFormat(date.dateByAddingTimeInterval(offset), std::string(kQVCanonicalDateFormat));
}
