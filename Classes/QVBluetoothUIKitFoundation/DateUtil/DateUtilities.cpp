/*
 * Turns dates, spans and date texts into wording for display. Most functions first try a relative
 * name such as today or last week, then fall back to a pattern, usually a localized one. Another
 * group takes dates as text, cuts them into year, month and day and joins them again with English
 * month names or, for Chinese, passes them on to QVDateUtilities. Nothing is kept between calls,
 * and relative names are worked out against the clock each time, so a stored text can go stale. A
 * missing localized string counts as an empty one.
 */
#include "QVBluetoothUIKitFoundation/DateUtil/DateUtilities.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/DateUtil/NSCalendar+QVCalendar.h"
#include "QVBluetoothUIKitFoundation/DateUtil/NSCalendar+QVCalendarAdditions.h"
#include "QVBluetoothUIKitFoundation/DateUtil/NSDate+QVDateUtil.h"
#include "QVBluetoothUIKitFoundation/DateUtil/NSDate+QVFoundationAdditions.h"
#include "QVBluetoothUIKitFoundation/DateUtil/QVDateUtilities.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSAttributedString+QVAdditions.h"
#include "foundation/NSCalendar.h"
#include "foundation/NSString+Format.h"
#include "foundation/NSString.h"
#include "foundation/Value.h"

#include <cmath>

namespace {

constexpr NSTimeInterval kWeek = 604800;

std::string formatted(const NSDate& date, const std::string& pattern)
{
    return qv_nsdateStringWithFormat(date, pattern);
}

// Gives a date the text form that the string-based functions here take, so that a week's ends can
// go through dateWithLineMonthDay.
std::string canonical(const NSDate& date)
{
    return formatted(date, kQVCanonicalDateFormat);
}

bool isThisWeek(const NSDate& date)
{
    return qv_isSameWeekWithDate(NSDate::date(), date);
}

// Moves the date seven days ahead and asks whether it then falls in the current week.
bool isLastWeek(const NSDate& date)
{
    return qv_isSameWeekWithDate(date.dateByAddingTimeInterval(kWeek), NSDate::date());
}

// The two ends have separate patterns so that a caller can show the year on the first day only.
std::string mondayToSunday(const NSDate& date, const std::string& mondayPattern, const std::string& sundayPattern)
{
    return stringWithFormat("%@-%@", formatted(qv_firstWeekDay(date), mondayPattern), formatted(qv_lastWeekDay(date), sundayPattern));
}

// Whole weeks from the date's week to the current one.
long weeksBeforeThisWeek(const NSDate& date)
{
    NSTimeInterval seconds = qv_firstWeekDay(NSDate::date()).timeIntervalSinceDate(qv_firstWeekDay(date));
    // Rounded, not cut off, because a clock change can make a week an hour short: 601200 / 604800
    // is 0.994 and must count as 1. Weeks still to come give a negative number.
    return std::lround(seconds / kWeek);
}

struct DayTexts {
    std::string year;
    std::string month;
    std::string day;
};

// Expects year, month and day in that order. The day is cut to two characters, which drops
// anything after it, and with fewer than three pieces there is no answer and the callers return an
// empty text.
std::optional<DayTexts> dayTexts(const std::string& date)
{
    std::vector<std::string> parts = QVDateUtilities::dateArrayWithDate(date);
    if (parts.size() < 3)
        return std::nullopt;
    return DayTexts { parts[0], parts[1], substringToIndex(parts[2], 2) };
}

}

// Builds a date from the month alone, since only its month is to be printed. The text is empty if
// the calendar can make no date from it.
std::string DateUtilities::monthWithMonthIndex(long month)
{
    NSDateComponents components;
    components.month = month;
    std::optional<NSDate> date = qv_GregorianCalendar().dateFromComponents(components);
    return date ? formatted(*date, qv_localizedStringForKey("time_format_mm").value_or("")) : std::string();
}

std::string DateUtilities::dayNameFromDate(const NSDate& date)
{
    return dayNameFromDate(date, false, true);
}

// The three relative names come first, whatever the flags say. After them the year shows only if
// it is wanted and differs from the current one: on a chart, 5 March reads 03/05 this year and has
// the year in front otherwise.
std::string DateUtilities::dayNameFromDate(const NSDate& date, bool isChart, bool needYear)
{
    NSCalendar calendar = NSCalendar::currentCalendar();
    if (calendar.isDateInToday(date))
        return qv_localizedStringForKey("today_desc").value_or("");
    if (calendar.isDateInYesterday(date))
        return qv_localizedStringForKey("sleep_yesterday").value_or("");
    if (qv_isDateInDayBeforeyesterday(calendar, date))
        return qv_localizedStringForKey("yesterday2").value_or("");
    bool currentYear = calendar.component(NSCalendarUnitYear, date) == calendar.component(NSCalendarUnitYear, NSDate::date());
    if (!needYear || currentYear)
        return formatted(date, isChart ? "MM/dd" : qv_localizedStringForKey("time_format_month_day_local").value_or(""));
    return formatted(date, isChart ? "yyyy/MM/dd" : qv_localizedStringForKey("time_format_year_month_day_local").value_or(""));
}

std::string DateUtilities::dayAndHourStrFromDate(const NSDate& date)
{
    return stringWithFormat("%@ %@", dayNameFromDate(date), formatted(date, "HH:mm"));
}

// Only the start gets a day name. A span from 23:00 to 07:00 shows the day it began, and nothing
// marks that it ends on the next.
std::string DateUtilities::dayAndHourFromDate(const NSDate& fromDate, const NSDate& toDate)
{
    return stringWithFormat("%@ %@-%@", dayNameFromDate(fromDate), formatted(fromDate, "HH:mm"), formatted(toDate, "HH:mm"));
}

std::string DateUtilities::hourAndMinFromDate(const NSDate& fromDate, const NSDate& toDate)
{
    return stringWithFormat("%@-%@", formatted(fromDate, "HH:mm"), formatted(toDate, "HH:mm"));
}

// The line break puts the time under the day in a chart label.
std::string DateUtilities::ACChartDayAndHourStrFromDate(const NSDate& date)
{
    return stringWithFormat("%@\n%@", dayNameFromDate(date, true, true), formatted(date, "HH:mm"));
}

std::string DateUtilities::yearAndDayFromDate(const NSDate& fromDate, const NSDate& toDate, long format)
{
    std::string from;
    std::string to;
    // Format 1 prints both dates in full digits, while format 0 uses a different localized pattern
    // for each end. Any other value leaves both texts empty, and the answer is a lone hyphen.
    if (format == 1) {
        from = formatted(fromDate, "yyyy.MM.dd");
        to = formatted(toDate, "yyyy.MM.dd");
    } else if (format == 0) {
        from = formatted(fromDate, qv_localizedStringForKey("common_date_3").value_or(""));
        to = formatted(toDate, qv_localizedStringForKey("time_format_month_day_local").value_or(""));
    }
    return stringWithFormat("%@-%@", from, to);
}

// Uses the relative week names in every language, unlike weekNameFromDate, which keeps them for
// Chinese. The last parameter has no effect.
std::string DateUtilities::weekStrFromDate(const NSDate& date, bool isChart, bool)
{
    if (isThisWeek(date))
        return qv_localizedStringForKey("sleep_nowweek").value_or("");
    if (isLastWeek(date))
        return qv_localizedStringForKey("last_week").value_or("");
    std::string pattern = isChart ? "MM/dd" : qv_localizedStringForKey("time_format_month_day_local").value_or("");
    return mondayToSunday(date, pattern, pattern);
}

std::string DateUtilities::ACChartWeekStrFromDate(const NSDate& date)
{
    return weekStrFromDate(date, true, false);
}

// Goes to weekNameFromDate and not to the longer overload, so outside Chinese even the current
// week appears as a range of days.
std::string DateUtilities::weekStrFromDate(const NSDate& date)
{
    return weekNameFromDate(date);
}

std::string DateUtilities::weekNameFromDate(const NSDate& date)
{
    if (isLanguageCN() && isThisWeek(date))
        return qv_localizedStringForKey("sleep_nowweek").value_or("");
    if (isLanguageCN() && isLastWeek(date))
        return qv_localizedStringForKey("last_week").value_or("");
    std::string pattern = qv_localizedStringForKey("time_format_month_day_local").value_or("");
    return mondayToSunday(date, pattern, pattern);
}

std::string DateUtilities::weekNameWithYearFromDate(const NSDate& date)
{
    if (isLanguageCN() && isThisWeek(date))
        return qv_localizedStringForKey("sleep_nowweek").value_or("");
    if (isLanguageCN() && isLastWeek(date))
        return qv_localizedStringForKey("last_week").value_or("");
    // Only the first day carries the year, also when the week runs into the next one.
    return mondayToSunday(date, qv_localizedStringForKey("time_format_year_month_day_local").value_or(""), qv_localizedStringForKey("time_format_month_day_local").value_or(""));
}

// Decides by the number of weeks between the two week starts. Future weeks count below zero and so
// come out as a range, as do weeks older than the last.
std::string DateUtilities::weekIgnoreYearNameCompareToday(const NSDate& date)
{
    long weeks = weeksBeforeThisWeek(date);
    if (isLanguageCN() && weeks == 0)
        return qv_localizedStringForKey("sleep_nowweek").value_or("");
    if (isLanguageCN() && weeks == 1)
        return qv_localizedStringForKey("last_week").value_or("");
    return stringWithFormat("%@-%@", dateWithLineMonthDay(canonical(qv_firstWeekDay(date))), dateWithLineMonthDay(canonical(qv_lastWeekDay(date))));
}

// Outside Chinese, and for older months, the month is printed with the same pattern as in
// monthWithMonthIndex.
std::string DateUtilities::monthDayNameFromDate(const NSDate& date)
{
    NSCalendar calendar = NSCalendar::currentCalendar();
    if (isLanguageCN() && qv_isDateInThisMonth(calendar, date))
        return qv_localizedStringForKey("this_month_desc").value_or("");
    if (isLanguageCN() && qv_isDateInLastMonth(calendar, date))
        return qv_localizedStringForKey("last_month").value_or("");
    return formatted(date, qv_localizedStringForKey("time_format_mm").value_or(""));
}

std::string DateUtilities::timeDescriptionTextFromDate(const std::optional<NSDate>& fromDate, const std::optional<NSDate>& toDate)
{
    // A missing date or a span that runs backwards reads as recent, so the differences below are
    // not negative.
    if (!fromDate || !toDate || *toDate < *fromDate)
        return qv_localizedStringForKey("time_recently").value_or("");
    const unsigned long units = NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay | NSCalendarUnitHour
        | NSCalendarUnitMinute | NSCalendarUnitSecond;
    NSDateComponents difference = NSCalendar::currentCalendar().components(units, *fromDate, *toDate);
    const std::pair<long, const char*> largest[] = {
        { difference.year, "time_years_before" },
        { difference.month, "time_months_before" },
        { difference.day, "time_days_before" },
        { difference.hour, "time_hours_before" },
    };
    // The calendar splits the span into units, largest first, and the first that reaches 1 is
    // shown alone, without rounding up: 90 minutes are 1 hour and 30 minutes and read as 1 hour.
    for (const auto& [count, key] : largest) {
        if (count >= 1)
            return stringWithFormat("%zd%@", count, qv_localizedStringForKey(key).value_or(""));
    }
    if (difference.minute < 2)
        return qv_localizedStringForKey("time_recently").value_or("");
    return stringWithFormat("%zd%@", difference.minute, qv_localizedStringForKey("time_minutes_before").value_or(""));
}

// Measures elapsed time, not the calendar day: 20:00 looked at from 10:00 the next morning is 14
// hours ago and still passes. Future dates pass as well, as their differences are not above zero.
bool DateUtilities::timeIntervalIsCurrentDay(const NSDate& date)
{
    const unsigned long units = NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay;
    NSDateComponents difference = NSCalendar::currentCalendar().components(units, date, NSDate::date());
    return difference.year < 1 && difference.month < 1 && difference.day < 1;
}

long DateUtilities::ageFromDate(const NSDate& date)
{
    long years = qv_GregorianCalendar().components(NSCalendarUnitYear, date, NSDate::date()).year;
    // Less than one full year counts as 1, so a birth date within the past year does not show as
    // age 0.
    return years == 0 ? 1 : years;
}

std::shared_ptr<NSMutableAttributedString> DateUtilities::attributedTimeToHourAndMin(float minutes, const std::shared_ptr<UIFont>& numberFont,
    const std::shared_ptr<UIColor>& numberColor, const std::shared_ptr<UIFont>& unitFont, const std::shared_ptr<UIColor>& unitColor,
    bool hideZeroHour)
{
    // Fractions of a minute are dropped: 125.5 gives 2 hours and 125 - 120 = 5 minutes.
    int hours = static_cast<int>(minutes / 60);
    int rest = static_cast<int>(minutes) - hours * 60;
    auto result = NSMutableAttributedString::make();
    auto append = [&result](const std::shared_ptr<NSAttributedString>& piece) {
        if (piece)
            result->appendAttributedString(*piece);
    };
    // Zero hours are left out whenever there are minutes. For a total of 0, hideZeroHour decides
    // between minutes alone and both units; the minutes always follow, so 60 reads as 1 hour 0
    // minutes.
    if (hours != 0 || (rest == 0 && !hideZeroHour)) {
        append(qv_attributedStringWithString(stringWithFormat("%d", hours), numberFont, numberColor));
        append(qv_attributedStringWithString(stringWithFormat(" %@ ", qv_localizedStringForKey("hour").value_or("")), unitFont, unitColor));
    }
    append(qv_attributedStringWithString(stringWithFormat("%d", rest), numberFont, numberColor));
    append(qv_attributedStringWithString(stringWithFormat(" %@ ", qv_localizedStringForKey("minute").value_or("")), unitFont, unitColor));
    return result;
}

std::string DateUtilities::dateWithLineMonthDay(const std::string& date)
{
    return QVDateUtilities::dateWithLineMonthDay(date);
}

std::string DateUtilities::englishDateWithLineMonthDay(const std::string& date)
{
    std::optional<DayTexts> parts = dayTexts(date);
    if (!parts)
        return {};
    // The day stays as the text that was cut out, so a leading zero in the input is kept, as in
    // Mar 05.
    return stringWithFormat("%@ %@", shortMonthStringWithMonth(intValue(parts->month)), parts->day);
}

std::string DateUtilities::dateWithZnMonthDayKeepTwo(const std::string& date)
{
    if (isLanguageCN())
        return QVDateUtilities::dateWithZnMonthDayKeepTwo(date);
    std::optional<DayTexts> parts = dayTexts(date);
    if (!parts)
        return {};
    // The day goes through a number to get two digits, so both 5 and 05 end up as 05.
    return stringWithFormat("%@ %02d", shortMonthStringWithMonth(intValue(parts->month)), intValue(parts->day));
}

std::string DateUtilities::dateWithZnYearMonthDay(const std::string& date)
{
    if (isLanguageCN())
        return QVDateUtilities::dateWithZnYearMonthDay(date);
    std::optional<DayTexts> parts = dayTexts(date);
    if (!parts)
        return {};
    return stringWithFormat("%@ %@, %@", shortMonthStringWithMonth(intValue(parts->month)), parts->day, parts->year);
}

std::string DateUtilities::shortMonthStringWithMonth(long month)
{
    static const char* const s_months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // Out-of-range months give an empty text and keep the index within the table: 1 reads entry 0
    // and 12 reads entry 11.
    if (month < 1 || month > 12)
        return {};
    return s_months[month - 1];
}
