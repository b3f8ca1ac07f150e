/*
 * Does calendar arithmetic by setting one ICU calendar to a date and reading, moving or replacing
 * its fields. The settings kept beside it are what rebuild makes that calendar from, so a change
 * of zone or week rule, and a copy, ends in rebuild. The date methods are const yet alter the
 * shared calendar, so its use is guarded by m_mutex and its time is set or cleared before a date
 * is read. kFields fixes the order in which fields are handled; nanoseconds have no ICU field and
 * are worked out apart.
 */
#include "foundation/NSCalendar.h"

#include <climits>
#include <cmath>
#include <unicode/calendar.h>
#include <unicode/timezone.h>

namespace {

// A row serves both directions: the unit is a bit to test in a mask, the field is what ICU is
// asked for, and the member pointer says where the answer goes or the amount comes from.
struct FieldUnit {
    NSCalendarUnit unit;
    UCalendarDateFields field;
    long NSDateComponents::*member;
};

// Largest first: the order in which differences and additions are taken.
const FieldUnit kFields[] = {
    { NSCalendarUnitEra, UCAL_ERA, &NSDateComponents::era },
    { NSCalendarUnitYear, UCAL_YEAR, &NSDateComponents::year },
    { NSCalendarUnitYearForWeekOfYear, UCAL_YEAR_WOY, &NSDateComponents::yearForWeekOfYear },
    { NSCalendarUnitMonth, UCAL_MONTH, &NSDateComponents::month },
    { NSCalendarUnitWeekOfYear, UCAL_WEEK_OF_YEAR, &NSDateComponents::weekOfYear },
    { NSCalendarUnitWeekOfMonth, UCAL_WEEK_OF_MONTH, &NSDateComponents::weekOfMonth },
    { NSCalendarUnitWeekdayOrdinal, UCAL_DAY_OF_WEEK_IN_MONTH, &NSDateComponents::weekdayOrdinal },
    { NSCalendarUnitDay, UCAL_DATE, &NSDateComponents::day },
    { NSCalendarUnitWeekday, UCAL_DAY_OF_WEEK, &NSDateComponents::weekday },
    { NSCalendarUnitHour, UCAL_HOUR_OF_DAY, &NSDateComponents::hour },
    { NSCalendarUnitMinute, UCAL_MINUTE, &NSDateComponents::minute },
    { NSCalendarUnitSecond, UCAL_SECOND, &NSDateComponents::second },
};

// ICU counts milliseconds since 1970 and NSDate seconds, so 1.5 seconds becomes 1500.
UDate toICU(const NSDate& date)
{
    return date.timeIntervalSince1970() * 1000.0;
}

NSDate fromICU(UDate milliseconds)
{
    return NSDate::dateWithTimeIntervalSince1970(milliseconds / 1000.0);
}

// ICU fields are 32 bits wide; callers test a long here before narrowing it, or a large value
// would be cut to a different number.
bool fitsInt32(long value)
{
    return value >= INT_MIN && value <= INT_MAX;
}

// Months count from 1 outside, from 0 in ICU.
int32_t toICUValue(UCalendarDateFields field, long value)
{
    return static_cast<int32_t>(field == UCAL_MONTH ? value - 1 : value);
}

long fromICUValue(UCalendarDateFields field, int32_t value)
{
    return field == UCAL_MONTH ? value + 1 : value;
}

}

NSCalendar NSCalendar::currentCalendar()
{
    return NSCalendar(NSCalendarIdentifierGregorian, NSTimeZone::defaultTimeZone(), NSLocale::currentLocale());
}

std::optional<NSCalendar> NSCalendar::calendarWithIdentifier(const std::string& identifier)
{
    if (identifier != NSCalendarIdentifierGregorian && identifier != NSCalendarIdentifierChinese)
        return std::nullopt;
    return NSCalendar(identifier, NSTimeZone::defaultTimeZone(), NSLocale::currentLocale());
}

NSCalendar::NSCalendar(std::string identifier, NSTimeZone zone, NSLocale locale)
    : m_identifier(std::move(identifier))
    , m_timeZone(std::move(zone))
    , m_locale(std::move(locale))
{
    rebuild();
}

// The ICU calendar is not copied: the settings are, and rebuild makes a separate one, so the two
// objects do not disturb each other's time.
NSCalendar::NSCalendar(const NSCalendar& other)
    : m_identifier(other.m_identifier)
    , m_timeZone(other.m_timeZone)
    , m_locale(other.m_locale)
    , m_firstWeekday(other.m_firstWeekday)
    , m_minimumDaysInFirstWeek(other.m_minimumDaysInFirstWeek)
{
    rebuild();
}

NSCalendar& NSCalendar::operator=(const NSCalendar& other)
{
    if (this != &other) {
        m_identifier = other.m_identifier;
        m_timeZone = other.m_timeZone;
        m_locale = other.m_locale;
        m_firstWeekday = other.m_firstWeekday;
        m_minimumDaysInFirstWeek = other.m_minimumDaysInFirstWeek;
        rebuild();
    }
    return *this;
}

NSCalendar::~NSCalendar() = default;

// Makes a fresh ICU calendar from the settings; week rules that were not set by hand stay those of
// the locale. A changed setting has no effect until this runs.
void NSCalendar::rebuild()
{
    icu::Locale locale(m_locale.localeIdentifier().c_str());
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue("calendar", m_identifier.c_str(), status);
    // ICU calls return at once on a failed status, so it is cleared to let a calendar be made even
    // if the keyword was refused.
    status = U_ZERO_ERROR;
    // createInstance takes ownership of the zone, hence the clone.
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(m_timeZone.icuTimeZone().clone(), locale, status));
    if (U_FAILURE(status) || !calendar) {
        status = U_ZERO_ERROR;
        // The fallback is Gregorian whatever m_identifier says.
        calendar.reset(icu::Calendar::createInstance(m_timeZone.icuTimeZone().clone(), icu::Locale("en_US@calendar=gregorian"), status));
    }
    if (m_firstWeekday)
        calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(*m_firstWeekday));
    if (m_minimumDaysInFirstWeek)
        calendar->setMinimalDaysInFirstWeek(static_cast<uint8_t>(*m_minimumDaysInFirstWeek));
    std::lock_guard lock(m_mutex);
    m_calendar = std::move(calendar);
}

void NSCalendar::setTimeZone(const NSTimeZone& zone)
{
    m_timeZone = zone;
    rebuild();
}

unsigned long NSCalendar::firstWeekday() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<unsigned long>(m_calendar->getFirstDayOfWeek());
}

void NSCalendar::setFirstWeekday(unsigned long weekday)
{
    // Days run from 1 for Sunday to 7 for Saturday, as in ICU; a value outside that leaves the
    // setting as it was.
    if (weekday < 1 || weekday > 7)
        return;
    m_firstWeekday = weekday;
    rebuild();
}

unsigned long NSCalendar::minimumDaysInFirstWeek() const
{
    std::lock_guard lock(m_mutex);
    return m_calendar->getMinimalDaysInFirstWeek();
}

void NSCalendar::setMinimumDaysInFirstWeek(unsigned long days)
{
    if (days < 1 || days > 7)
        return;
    m_minimumDaysInFirstWeek = days;
    rebuild();
}

NSDateComponents NSCalendar::components(unsigned long units, const NSDate& date) const
{
    NSDateComponents result;
    std::lock_guard lock(m_mutex);
    UErrorCode status = U_ZERO_ERROR;
    m_calendar->setTime(toICU(date), status);
    for (const FieldUnit& field : kFields) {
        if (!(units & field.unit))
            continue;
        int32_t value = m_calendar->get(field.field, status);
        if (U_SUCCESS(status))
            result.*field.member = fromICUValue(field.field, value);
    }
    if ((units & NSCalendarUnitNanosecond) && U_SUCCESS(status)) {
        double seconds = date.timeIntervalSince1970();
        // floor keeps the fraction positive before 1970: -0.25 gives -0.25 - (-1) = 0.75, or
        // 750000000 nanoseconds.
        result.nanosecond = std::lround((seconds - std::floor(seconds)) * 1e9);
    }
    return result;
}

// fieldDifference moves the calendar forward by the whole units it counts, so the next smaller
// unit measures what is left. From 1 January to 15 March, with months and days asked for, it
// counts 2 months, reaching 1 March, then 14 days.
NSDateComponents NSCalendar::components(unsigned long units, const NSDate& from, const NSDate& to) const
{
    NSDateComponents result;
    std::lock_guard lock(m_mutex);
    UErrorCode status = U_ZERO_ERROR;
    m_calendar->setTime(toICU(from), status);
    for (const FieldUnit& field : kFields) {
        if (!(units & field.unit) || field.field == UCAL_DAY_OF_WEEK || field.field == UCAL_DAY_OF_WEEK_IN_MONTH)
            continue;
        // The result is a count and not a month number, so it is stored without fromICUValue's
        // shift.
        int32_t difference = m_calendar->fieldDifference(toICU(to), field.field, status);
        if (U_SUCCESS(status))
            result.*field.member = difference;
    }
    if (units & NSCalendarUnitNanosecond) {
        // What the larger units left over is in milliseconds: 1.5 gives 1500000 nanoseconds.
        UDate reached = m_calendar->getTime(status);
        if (U_SUCCESS(status))
            result.nanosecond = std::lround((toICU(to) - reached) * 1e6);
    }
    return result;
}

long NSCalendar::component(NSCalendarUnit unit, const NSDate& date) const
{
    NSDateComponents parts = components(unit, date);
    for (const FieldUnit& field : kFields) {
        if (field.unit == unit)
            return parts.*field.member;
    }
    // A unit that is neither in the table nor nanoseconds gives the undefined marker.
    return unit == NSCalendarUnitNanosecond ? parts.nanosecond : NSDateComponentUndefined;
}

std::optional<NSDate> NSCalendar::dateFromComponents(const NSDateComponents& components) const
{
    // Missing parts fall back to the start of the year: in the Gregorian calendar, year 2024 alone
    // gives 1 January 2024, 00:00:00 in this calendar's zone.
    auto valueOr = [](long value, long fallback) { return value == NSDateComponentUndefined ? fallback : value; };
    struct Setting {
        UCalendarDateFields field;
        long value;
    };
    std::vector<Setting> settings;
    if (components.era != NSDateComponentUndefined)
        settings.push_back({ UCAL_ERA, components.era });
    settings.push_back({ UCAL_YEAR, valueOr(components.year, 1) });
    settings.push_back({ UCAL_MONTH, valueOr(components.month, 1) });
    settings.push_back({ UCAL_DATE, valueOr(components.day, 1) });
    settings.push_back({ UCAL_HOUR_OF_DAY, valueOr(components.hour, 0) });
    settings.push_back({ UCAL_MINUTE, valueOr(components.minute, 0) });
    settings.push_back({ UCAL_SECOND, valueOr(components.second, 0) });
    // Week-based fields, set last, win over the day of the month.
    if (components.yearForWeekOfYear != NSDateComponentUndefined)
        settings.push_back({ UCAL_YEAR_WOY, components.yearForWeekOfYear });
    if (components.weekOfYear != NSDateComponentUndefined)
        settings.push_back({ UCAL_WEEK_OF_YEAR, components.weekOfYear });
    if (components.weekday != NSDateComponentUndefined)
        settings.push_back({ UCAL_DAY_OF_WEEK, components.weekday });
    for (const Setting& setting : settings) {
        if (!fitsInt32(setting.value))
            return std::nullopt;
    }
    long nanosecond = valueOr(components.nanosecond, 0);

    std::lock_guard lock(m_mutex);
    // clear drops the fields of the previous call; otherwise its milliseconds, which are not set
    // below, would carry over.
    m_calendar->clear();
    for (const Setting& setting : settings)
        m_calendar->set(setting.field, toICUValue(setting.field, setting.value));
    UErrorCode status = U_ZERO_ERROR;
    UDate milliseconds = m_calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromICU(milliseconds + static_cast<double>(nanosecond) / 1e6);
}

// Adds in table order, largest unit first, and the order shows at month ends: 30 January 2023 plus
// one month and one day goes to 28 February and then 1 March, while taking the day first would end
// on 28 February.
std::optional<NSDate> NSCalendar::dateByAddingComponents(const NSDateComponents& components, const NSDate& date) const
{
    std::lock_guard lock(m_mutex);
    UErrorCode status = U_ZERO_ERROR;
    m_calendar->setTime(toICU(date), status);
    for (const FieldUnit& field : kFields) {
        long value = components.*field.member;
        if (value == NSDateComponentUndefined || value == 0)
            continue;
        // Leaving here can abandon the calendar half moved; the next method to work on a date sets
        // or clears it first, so nothing carries over.
        if (!fitsInt32(value))
            return std::nullopt;
        // A weekday amount is added as days, on top of the day component: day 2 and weekday 3 move
        // five days.
        UCalendarDateFields target = field.field == UCAL_DAY_OF_WEEK ? UCAL_DATE : field.field;
        m_calendar->add(target, static_cast<int32_t>(value), status);
    }
    UDate milliseconds = m_calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    long nanosecond = components.nanosecond == NSDateComponentUndefined ? 0 : components.nanosecond;
    return fromICU(milliseconds + static_cast<double>(nanosecond) / 1e6);
}

std::optional<NSDate> NSCalendar::dateByAddingUnit(NSCalendarUnit unit, long value, const NSDate& date) const
{
    NSDateComponents components;
    if (unit == NSCalendarUnitNanosecond)
        components.nanosecond = value;
    for (const FieldUnit& field : kFields) {
        if (field.unit == unit)
            components.*field.member = value;
    }
    return dateByAddingComponents(components, date);
}

NSDate NSCalendar::startOfDayForDate(const NSDate& date) const
{
    std::lock_guard lock(m_mutex);
    UErrorCode status = U_ZERO_ERROR;
    m_calendar->setTime(toICU(date), status);
    m_calendar->set(UCAL_HOUR_OF_DAY, 0);
    m_calendar->set(UCAL_MINUTE, 0);
    m_calendar->set(UCAL_SECOND, 0);
    // Without this the fraction of the second would stay in the result.
    m_calendar->set(UCAL_MILLISECOND, 0);
    UDate milliseconds = m_calendar->getTime(status);
    return U_SUCCESS(status) ? fromICU(milliseconds) : date;
}

// Tells which numbers the smaller unit takes within the larger one around the date, as first value
// and count. Days in February 2024 run from 1 to 29, giving { 1, 29 }; months in a Gregorian year
// run from 0 to 11 in ICU, giving { 1, 12 } after the shift.
NSRange NSCalendar::rangeOfUnit(NSCalendarUnit smaller, NSCalendarUnit larger, const NSDate& date) const
{
    struct Pair {
        NSCalendarUnit smaller;
        NSCalendarUnit larger;
        UCalendarDateFields field;
    };
    static const Pair kPairs[] = {
        { NSCalendarUnitDay, NSCalendarUnitMonth, UCAL_DATE },
        { NSCalendarUnitDay, NSCalendarUnitYear, UCAL_DAY_OF_YEAR },
        { NSCalendarUnitMonth, NSCalendarUnitYear, UCAL_MONTH },
        { NSCalendarUnitWeekOfYear, NSCalendarUnitYear, UCAL_WEEK_OF_YEAR },
        { NSCalendarUnitWeekOfMonth, NSCalendarUnitMonth, UCAL_WEEK_OF_MONTH },
        { NSCalendarUnitHour, NSCalendarUnitDay, UCAL_HOUR_OF_DAY },
        { NSCalendarUnitMinute, NSCalendarUnitHour, UCAL_MINUTE },
        { NSCalendarUnitSecond, NSCalendarUnitMinute, UCAL_SECOND },
        { NSCalendarUnitWeekday, NSCalendarUnitWeekOfYear, UCAL_DAY_OF_WEEK },
        { NSCalendarUnitWeekday, NSCalendarUnitWeekOfMonth, UCAL_DAY_OF_WEEK },
    };
    for (const Pair& pair : kPairs) {
        if (pair.smaller != smaller || pair.larger != larger)
            continue;
        std::lock_guard lock(m_mutex);
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(toICU(date), status);
        int32_t minimum = m_calendar->getActualMinimum(pair.field, status);
        int32_t maximum = m_calendar->getActualMaximum(pair.field, status);
        if (U_FAILURE(status))
            break;
        long first = fromICUValue(pair.field, minimum);
        return { static_cast<std::size_t>(first), static_cast<std::size_t>(maximum - minimum + 1) };
    }
    // Reached for a pair not in the table and after an ICU failure.
    return { NSNotFound, 0 };
}

bool NSCalendar::isDate(const NSDate& date, const NSDate& inSameDayAsDate) const
{
    // Year numbers repeat from era to era, so the era has to match too.
    unsigned long units = NSCalendarUnitEra | NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay;
    return components(units, date) == components(units, inSameDayAsDate);
}

bool NSCalendar::isDateInToday(const NSDate& date) const
{
    return isDate(date, NSDate::date());
}

bool NSCalendar::isDateInYesterday(const NSDate& date) const
{
    // A calendar day is taken off rather than 24 hours, which could miss the day when clocks
    // change.
    std::optional<NSDate> yesterday = dateByAddingUnit(NSCalendarUnitDay, -1, NSDate::date());
    return yesterday && isDate(date, *yesterday);
}
