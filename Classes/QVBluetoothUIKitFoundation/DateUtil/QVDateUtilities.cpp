/*
 * Works on date texts in the canonical form and on dates: it converts to and from Unix seconds,
 * finds the bounds of days, weeks and months, tests whether a date lies within them, and writes
 * durations and labels; two helpers turn bytes into hex text and back. The week and month tests
 * write the reference date as text, derive the first and last second as texts, then parse those
 * again to compare. Bad input is answered by an empty optional, 0, -1, false or an empty text
 * depending on the method, so callers must know which one applies.
 */
#include "QVBluetoothUIKitFoundation/DateUtil/QVDateUtilities.h"

#include "QVBluetoothUIKitFoundation/DateUtil/NSDate+QVFoundationAdditions.h"
#include "QVBluetoothUIKitFoundation/DateUtil/QVDateFormatter.h"
#include "foundation/HexDigit.h"
#include "foundation/NSCalendar.h"
#include "foundation/NSRegularExpression.h"
#include "foundation/NSString+Format.h"
#include "foundation/NSString.h"
#include "foundation/Value.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t kCanonicalLength = 19;
constexpr long long kEarliestValidUTC = 1356969601;

// A text of 7 characters such as "2024-05" gets "yyyy-MM". Longer texts are capped at 19, so the
// cut stays within the pattern.
std::string canonicalPatternFor(const std::string& text)
{
    return substringToIndex(kQVCanonicalDateFormat, std::min(utf16Length(text), kCanonicalLength));
}

// Texts of any prefix length of the canonical form parse with the pattern cut to match.
std::optional<NSDate> parsePrefix(const std::string& text)
{
    QVDateFormatter formatter;
    formatter.setDateFormat(canonicalPatternFor(text));
    return formatter.dateFromString(text);
}

std::optional<NSDate> parseCanonical(const std::string& text)
{
    return qv_dateWithStringWithFormat(text, std::string(kQVCanonicalDateFormat));
}

std::string formatCanonical(const NSDate& date)
{
    return qv_nsdateStringWithFormat(date, std::string(kQVCanonicalDateFormat));
}

// Just the weekday is read from this calendar, and the seven-day cycle is the same in the Chinese
// and the Gregorian one.
NSCalendar chineseCalendar()
{
    return *NSCalendar::calendarWithIdentifier(NSCalendarIdentifierChinese);
}

// Turns the calendar's 1 for Sunday to 7 for Saturday into 0 for Monday to 6 for Sunday, so a
// Wednesday goes from 4 to 2. The result is also the number of days since Monday.
long dailyWeekday(long weekday)
{
    return weekday == 1 ? 6 : weekday - 2;
}

struct DayParts {
    std::string year;
    std::string month;
    std::string day;
};

// Year, month and day texts of "yyyy-MM-dd...": the day is the first two characters of the
// third part, so a time after it does not count.
std::optional<DayParts> dayParts(const std::string& date)
{
    // "2024-05-06 07:08:09" splits into "2024", "05" and "06 07:08:09".
    std::vector<std::string> parts = componentsSeparatedByString(date, "-");
    if (parts.size() < 3)
        return std::nullopt;
    return DayParts { parts[0], parts[1], substringToIndex(parts[2], 2) };
}

// The text after the first space, or an empty text when there is none, which the hour and minute
// readers turn into 0.
std::string timePart(const std::string& date)
{
    std::vector<std::string> parts = componentsSeparatedByString(date, " ");
    return parts.size() > 1 ? parts[1] : std::string();
}

int currentYear()
{
    return static_cast<int>(NSCalendar::currentCalendar().component(NSCalendarUnitYear, NSDate::date()));
}

}

std::string QVDateUtilities::stringWithDate(const NSDate& date)
{
    QVDateFormatter formatter;
    formatter.setDateFormat(kQVCanonicalDateFormat);
    return formatter.stringFromDate(date);
}

double QVDateUtilities::utcWithDate(const NSDate& date)
{
    return date.timeIntervalSince1970();
}

NSDate QVDateUtilities::dateWithUtc(double utc)
{
    return NSDate::dateWithTimeIntervalSince1970(utc);
}

std::string QVDateUtilities::dateWithUTC(long long utc)
{
    return formatCanonical(NSDate::dateWithTimeIntervalSince1970(static_cast<double>(utc)));
}

long QVDateUtilities::longUTCWithDate(const std::string& date)
{
    // The exact length is checked here because parseCanonical cuts a longer text and would accept
    // it. A text that does not parse gives 0 as well.
    if (utf16Length(date) != kCanonicalLength)
        return 0;
    std::optional<NSDate> parsed = parseCanonical(date);
    return parsed ? static_cast<long>(parsed->timeIntervalSince1970()) : 0;
}

std::string QVDateUtilities::hourAndMinuteWithDate(const NSDate& date)
{
    // In "2024-05-06 07:08:09" the five characters from index 11 are "07:08".
    return substringWithRange(formatCanonical(date), { 11, 5 });
}

// Checks the shape alone, so "2024-99-99 99:99:99" passes; isDateValid is the one that parses and
// checks the range. The pattern is built once, on the first call.
bool QVDateUtilities::validDateTimeFormat(const std::string& text)
{
    static const auto s_pattern = NSRegularExpression::regularExpressionWithPattern(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    return s_pattern && s_pattern->matchesEntireString(text);
}

bool QVDateUtilities::isDateValid(const std::string& date)
{
    QVDateFormatter formatter;
    formatter.setDateFormat(kQVCanonicalDateFormat);
    std::optional<NSDate> parsed = formatter.dateFromString(date);
    return parsed && isUTCValid(static_cast<long long>(parsed->timeIntervalSince1970()));
}

bool QVDateUtilities::isUTCValid(long long utc)
{
    // The upper bound moves with the clock and leaves an hour of slack, so a time from a clock
    // slightly ahead still counts.
    long long latest = static_cast<long long>(NSDate::date().timeIntervalSince1970() + 3600);
    return utc >= kEarliestValidUTC && utc <= latest;
}

// "2024-05-06 07:08:09" becomes "2024-05-06 00:00:00". Just the length is checked; the first ten
// characters are taken as they stand.
std::optional<std::string> QVDateUtilities::makeTime2MinWithTime(const std::string& time)
{
    if (utf16Length(time) < 10)
        return std::nullopt;
    return stringWithFormat("%@ 00:00:00", substringToIndex(time, 10));
}

std::optional<std::string> QVDateUtilities::firstTimeWithDate(const std::string& date)
{
    return makeTime2MinWithTime(date);
}

std::optional<std::string> QVDateUtilities::makeTime2MaxWithTime(const std::string& time)
{
    if (utf16Length(time) < 10)
        return std::nullopt;
    return stringWithFormat("%@ 23:59:59", substringToIndex(time, 10));
}

std::optional<std::string> QVDateUtilities::lastTimeWithDate(const std::string& date)
{
    return makeTime2MaxWithTime(date);
}

std::optional<std::string> QVDateUtilities::firstHourTimeWithDate(const std::string& date)
{
    // The first 14 characters run through the colon after the hour, so "2024-05-06 07:" is
    // completed to "2024-05-06 07:00:00".
    if (utf16Length(date) < 14)
        return std::nullopt;
    return stringWithFormat("%@00:00", substringToIndex(date, 14));
}

// Goes back by days of 24 hours: 2 for a Wednesday, 0 for a Monday. The text's time of day is
// carried along, and mondayStringWithDate is what replaces it with 00:00:00.
std::optional<NSDate> QVDateUtilities::mondayWithDate(const std::string& date)
{
    std::optional<NSDate> parsed = parsePrefix(date);
    if (!parsed)
        return std::nullopt;
    long weekday = chineseCalendar().component(NSCalendarUnitWeekday, *parsed);
    return parsed->dateByAddingTimeInterval(-dailyWeekday(weekday) * 86400.0);
}

std::optional<NSDate> QVDateUtilities::sundayWithDate(const std::string& date)
{
    std::optional<NSDate> parsed = parsePrefix(date);
    if (!parsed)
        return std::nullopt;
    long weekday = chineseCalendar().component(NSCalendarUnitWeekday, *parsed);
    // With Monday as 0, a Wednesday (2) moves 4 days ahead and a Sunday (6) stays.
    return parsed->dateByAddingTimeInterval((6 - dailyWeekday(weekday)) * 86400.0);
}

// The Monday is written with the same shortened pattern as the input. "2024-05" does parse, but
// its result has 7 characters and makeTime2MinWithTime refuses it, so the text must hold at least
// a full day.
std::optional<std::string> QVDateUtilities::mondayStringWithDate(const std::string& date)
{
    std::optional<NSDate> monday = mondayWithDate(date);
    if (!monday)
        return std::nullopt;
    QVDateFormatter formatter;
    formatter.setDateFormat(canonicalPatternFor(date));
    return makeTime2MinWithTime(formatter.stringFromDate(*monday));
}

std::optional<std::string> QVDateUtilities::sundayStringWithDate(const std::string& date)
{
    std::optional<NSDate> sunday = sundayWithDate(date);
    if (!sunday)
        return std::nullopt;
    QVDateFormatter formatter;
    formatter.setDateFormat(canonicalPatternFor(date));
    return makeTime2MaxWithTime(formatter.stringFromDate(*sunday));
}

// Monday is 0 here, so a text that does not parse gives -1 to stay apart from it.
long QVDateUtilities::dailyWeekdayWithDate(const std::string& date)
{
    std::optional<NSDate> parsed = parsePrefix(date);
    if (!parsed)
        return -1;
    return dailyWeekday(chineseCalendar().component(NSCalendarUnitWeekday, *parsed));
}

// Uses the calendar's own numbering, 1 for Sunday to 7 for Saturday, which leaves 0 free for a
// missing or unreadable date. dailyWeekdayWithDate numbers the days differently, so the two
// results must not be mixed.
long QVDateUtilities::weekdayWithDate(const std::optional<std::string>& date)
{
    if (!date)
        return 0;
    std::optional<NSDate> parsed = parsePrefix(*date);
    return parsed ? chineseCalendar().component(NSCalendarUnitWeekday, *parsed) : 0;
}

// Joins the first 7 characters, "2024-05", with "-01". The time added after it is dropped again,
// as makeTime2MinWithTime keeps ten characters.
std::optional<std::string> QVDateUtilities::firstDateOfMonthStringWithDate(const std::string& date)
{
    if (utf16Length(date) < 11)
        return std::nullopt;
    return makeTime2MinWithTime(stringWithFormat("%@-01 %@", substringToIndex(date, 7), timePart(date)));
}

// "2024-02-10 07:08:09" has 29 days in its month and gives "2024-02-29 23:59:59".
std::optional<std::string> QVDateUtilities::lastDateOfMonthStringWithDate(const std::string& date)
{
    if (utf16Length(date) < 11)
        return std::nullopt;
    return makeTime2MaxWithTime(stringWithFormat("%@-%02d %@", substringToIndex(date, 7), daysWithDate(date), timePart(date)));
}

// Reads the year from the first four characters and the month from the two at index 5, so the text
// must have the canonical layout at least as far as the month.
int QVDateUtilities::daysWithDate(const std::string& date)
{
    return daysInYear(intValue(substringToIndex(date, 4)), intValue(substringWithRange(date, { 5, 2 })));
}

std::vector<std::string> QVDateUtilities::dateArrayWithDate(const std::string& date)
{
    // Splitting gives at least one part even without a space, so front() has something to return.
    return componentsSeparatedByString(componentsSeparatedByString(date, " ").front(), "-");
}

int QVDateUtilities::hourWithDate(const std::string& date)
{
    // The number is read up to the first character that is not a digit, so "07:08:09" gives 7.
    return intValue(timePart(date));
}

int QVDateUtilities::minWithDate(const std::string& date)
{
    std::vector<std::string> clock = componentsSeparatedByString(timePart(date), ":");
    return clock.size() > 1 ? intValue(clock[1]) : 0;
}

// Hours as a decimal number, with the seconds ignored: 07:30:59 gives 7.5.
float QVDateUtilities::timeWithDate(const std::string& date)
{
    return static_cast<float>(hourWithDate(date)) + static_cast<float>(minWithDate(date)) / 60.0f;
}

// Positive when theDate is the later one. The 0 for a text that does not parse looks the same as
// two equal times.
double QVDateUtilities::timeintervalFromLastDate(const std::string& lastDate, const std::string& theDate)
{
    std::optional<NSDate> from = parseCanonical(lastDate);
    std::optional<NSDate> to = parseCanonical(theDate);
    return from && to ? to->timeIntervalSinceDate(*from) : 0;
}

// Both bounds count as inside, which the 23:59:59 end of a day, week or month relies on. One text
// that does not parse makes the answer false.
bool QVDateUtilities::isDate(const std::string& date, const std::string& betweenDate, const std::string& withDate)
{
    std::optional<NSDate> value = parseCanonical(date);
    std::optional<NSDate> start = parseCanonical(betweenDate);
    std::optional<NSDate> end = parseCanonical(withDate);
    return value && start && end && *start <= *value && *value <= *end;
}

// An equal time also counts as before.
bool QVDateUtilities::isDate(const std::string& date, const std::string& before)
{
    std::optional<NSDate> value = parseCanonical(date);
    std::optional<NSDate> other = parseCanonical(before);
    return value && other && *value <= *other;
}

// Compares the ten day characters as text without parsing them, so both must be written the same
// way: "2024-5-6 07:08:09" does not match "2024-05-06 07:08:09".
bool QVDateUtilities::isSameDate(const std::string& date, const std::string& as)
{
    if (utf16Length(date) < 10 || utf16Length(as) < 10)
        return false;
    return substringToIndex(date, 10) == substringToIndex(as, 10);
}

long QVDateUtilities::dayIntervalSinceDate(const std::string& date, const std::string& fromDate)
{
    if (utf16Length(date) < 10 || utf16Length(fromDate) < 10)
        return 0;
    // Just the day is parsed, so the times play no part. The sign is dropped below, so the order
    // of the two dates does not matter either.
    std::optional<NSDate> day = qv_dateWithStringWithFormat(substringToIndex(date, 10), std::string("yyyy-MM-dd"));
    std::optional<NSDate> from = qv_dateWithStringWithFormat(substringToIndex(fromDate, 10), std::string("yyyy-MM-dd"));
    if (!day || !from)
        return 0;
    return static_cast<long>(std::fabs(day->timeIntervalSinceDate(*from)) / 86400);
}

// A difference of years alone: someone born in December 2000 is 24 from January 2024 on. A birth
// year in the future gives 0.
long QVDateUtilities::ageWithBirthday(const std::string& birthday)
{
    if (utf16Length(birthday) < 4)
        return 0;
    return std::max(0, currentYear() - intValue(substringToIndex(birthday, 4)));
}

int QVDateUtilities::daysInYear(int year, int inMonth)
{
    switch (inMonth) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        // A century year is a leap year just when 400 divides it: 2000 has 29 days in February,
        // 1900 has 28. Any month number outside 1 to 12 also ends up here.
        bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
}

bool QVDateUtilities::isThisWeekWithDate(const NSDate& date, const NSDate& withDate)
{
    return isThisWeek(formatCanonical(date), withDate);
}

// The week runs from Monday 00:00:00 to Sunday 23:59:59 around withDate, which need not be today.
bool QVDateUtilities::isThisWeek(const std::string& date, const NSDate& withDate)
{
    std::string reference = formatCanonical(withDate);
    std::optional<std::string> monday = mondayStringWithDate(reference);
    std::optional<std::string> sunday = sundayStringWithDate(reference);
    return monday && sunday && isDate(date, *monday, *sunday);
}

bool QVDateUtilities::isThisMonth(const std::string& date, const NSDate& withDate)
{
    std::string reference = formatCanonical(withDate);
    std::optional<std::string> first = firstDateOfMonthStringWithDate(reference);
    std::optional<std::string> last = lastDateOfMonthStringWithDate(reference);
    return first && last && isDate(date, *first, *last);
}

bool QVDateUtilities::isSameYear(const NSDate& date, const NSDate& as)
{
    return qv_nsdateStringWithFormat(date, std::string("yyyy")) == qv_nsdateStringWithFormat(as, std::string("yyyy"));
}

// With Monday first, Monday is 1 and Sunday 7; otherwise Sunday is 1 and Saturday 7. A missing
// date gives 0 in both cases.
long QVDateUtilities::weekdayWithNSDate(const std::optional<NSDate>& date, bool isMondayFirst)
{
    if (!date)
        return 0;
    long weekday = chineseCalendar().component(NSCalendarUnitWeekday, *date);
    if (!isMondayFirst)
        return weekday;
    return weekday == 1 ? 7 : weekday - 1;
}

long QVDateUtilities::weekDayOfDate(const NSDate& date)
{
    return weekdayWithNSDate(date, true);
}

// Moves both dates to the same point of their weeks and divides the distance by the 604800 seconds
// of a week. Past weeks count as positive.
long QVDateUtilities::weekCountFrom(const NSDate& date)
{
    NSCalendar calendar = NSCalendar::currentCalendar();
    auto weekStart = [&calendar](const NSDate& day) {
        NSDateComponents parts = calendar.components(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay | NSCalendarUnitWeekday, day);
        long firstWeekday = static_cast<long>(calendar.firstWeekday());
        // With a first weekday of 1 this lands on Monday: a Wednesday (4) moves by 1 - 4 + 1 = -2,
        // a Sunday by 1 - 1 - 6 = -6. Another first weekday shifts both dates alike, which leaves
        // their distance in days as it was.
        parts.day += firstWeekday - parts.weekday + (parts.weekday != 1 ? 1 : -6);
        // The old weekday no longer fits the moved day, so it is cleared before the date is
        // composed.
        parts.weekday = NSDateComponentUndefined;
        return calendar.dateFromComponents(parts).value_or(day);
    };
    NSTimeInterval difference = weekStart(NSDate::date()).timeIntervalSinceDate(weekStart(date));
    return static_cast<long>(difference / 604800);
}

// Both dates are cut to 00:00:00 through their texts, so yesterday at 23:59 is already 1 day ago.
// Future days give 0.
long QVDateUtilities::dayCountFrom(const NSDate& date)
{
    std::optional<std::string> todayText = makeTime2MinWithTime(formatCanonical(NSDate::date()));
    std::optional<std::string> dayText = makeTime2MinWithTime(formatCanonical(date));
    std::optional<NSDate> today = parseCanonical(todayText.value_or(""));
    std::optional<NSDate> day = parseCanonical(dayText.value_or(""));
    if (!today || !day)
        return 0;
    return std::max(0l, static_cast<long>(today->timeIntervalSinceDate(*day) / 86400));
}

long QVDateUtilities::hourWithNSDate(const NSDate& date)
{
    return NSCalendar::currentCalendar().component(NSCalendarUnitHour, date);
}

int QVDateUtilities::systemTimeZone()
{
    // Whole hours, with the rest cut off: an offset of 5 hours 30 minutes is 19800 seconds and
    // gives 5.
    return NSTimeZone::systemTimeZone().secondsFromGMT() / 3600;
}

// The result is a different instant: read as UTC, it shows the local clock time of the input.
// Formatting it in the local zone would add the offset a second time.
NSDate QVDateUtilities::currentTimeZoneDate(const NSDate& date)
{
    return date.dateByAddingTimeInterval(NSTimeZone::systemTimeZone().secondsFromGMTForDate(date));
}

// Gives tomorrow's midnight when the date is later than 05:00:00 today, and today's midnight
// otherwise, including at 05:00:00 exactly and for any earlier day. Today comes from the clock,
// not from the date passed in.
NSDate QVDateUtilities::getDateIsAfterFiveByDate(const NSDate& date)
{
    NSDate now = NSDate::date();
    std::string today = substringToIndex(formatCanonical(now), 10);
    std::optional<NSDate> five = parseCanonical(stringWithFormat("%@ 05:00:00", today));
    NSDate midnight = parseCanonical(stringWithFormat("%@ 00:00:00", today)).value_or(now);
    if (five && date > *five)
        return NSCalendar::currentCalendar().dateByAddingUnit(NSCalendarUnitDay, 1, midnight).value_or(midnight.dateByAddingTimeInterval(86400));
    return midnight;
}

std::string QVDateUtilities::dateWithZnMonthDay(const std::string& date)
{
    std::optional<DayParts> parts = dayParts(date);
    if (!parts)
        return {};
    // Reading the parts as numbers drops leading zeros: "2024-05-06" gives "5月6日".
    return stringWithFormat("%d月%d日", intValue(parts->month), intValue(parts->day));
}

std::string QVDateUtilities::dateWithZnMonthDayKeepTwo(const std::string& date)
{
    std::optional<DayParts> parts = dayParts(date);
    if (!parts)
        return {};
    // The numbers are padded again, so "2024-5-6" also gives "05月06日".
    return stringWithFormat("%02d月%02d日", intValue(parts->month), intValue(parts->day));
}

std::string QVDateUtilities::dateWithLineMonthDay(const std::string& date)
{
    std::optional<DayParts> parts = dayParts(date);
    if (!parts)
        return {};
    // The parts are used as written, so zeros in the text stay and missing ones are not added.
    return stringWithFormat("%@/%@", parts->month, parts->day);
}

std::string QVDateUtilities::dateWithLineYearMonthDay(const std::string& date)
{
    std::optional<DayParts> parts = dayParts(date);
    if (!parts)
        return {};
    return stringWithFormat("%@/%@/%@", parts->year, parts->month, parts->day);
}

std::string QVDateUtilities::dateWithZnYearMonthDay(const std::string& date)
{
    std::optional<DayParts> parts = dayParts(date);
    if (!parts)
        return {};
    return stringWithFormat("%@年%@月%@日", parts->year, parts->month, parts->day);
}

// Compares the Monday of the date's week with this week's Monday. A week ahead gives a negative
// count and so is labelled by its dates, as are weeks older than the last one.
std::string QVDateUtilities::weekFormatChineseNameCompareToday(const std::string& date)
{
    std::optional<std::string> thisMonday = mondayStringWithDate(formatCanonical(NSDate::date()));
    std::optional<std::string> monday = mondayStringWithDate(date);
    std::optional<std::string> sunday = sundayStringWithDate(date);
    if (!thisMonday || !monday || !sunday)
        return {};
    // Both are Mondays at 00:00, so the difference is whole weeks up to a daylight-saving hour.
    long weeks = std::lround(timeintervalFromLastDate(*monday, *thisMonday) / 604800);
    if (weeks == 0)
        return "本周";
    if (weeks == 1)
        return "上周";
    // The Monday alone decides whether the year is shown: a week that begins on 30 December counts
    // for the old year, though its Sunday is in January.
    if (substringToIndex(*monday, 4) == substringToIndex(*thisMonday, 4))
        return stringWithFormat("%@-%@", dateWithZnMonthDayKeepTwo(*monday), dateWithZnMonthDayKeepTwo(*sunday));
    return stringWithFormat("%@-%@", dateWithZnYearMonthDay(*monday), dateWithZnYearMonthDay(*sunday));
}

// The parts are not padded: 3661 seconds give "1:1:1". When either text does not parse, the
// difference is 0 and the result "0:0:0".
std::string QVDateUtilities::intervalFromLastDate(const std::string& lastDate, const std::string& theDate)
{
    auto seconds = static_cast<long long>(timeintervalFromLastDate(lastDate, theDate));
    return stringWithFormat("%@:%@:%@", stringWithFormat("%lld", seconds / 3600), stringWithFormat("%lld", seconds % 3600 / 60),
        stringWithFormat("%lld", seconds % 60));
}

std::string QVDateUtilities::timeStringWithTimeInterval(double timeInterval)
{
    // The fraction is cut, not rounded, and hours do not wrap at 24: 90000.9 gives "25:00:00".
    auto seconds = static_cast<long>(timeInterval);
    return stringWithFormat("%02ld:%02ld:%02ld", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

std::string QVDateUtilities::hourMinSecondWithSecond(int second)
{
    return stringWithFormat("%02d:%02d:%02d", second / 3600, second % 3600 / 60, second % 60);
}

// Minutes are not carried into hours: 330 seconds give "05'30''" and 3600 give "60'00''".
std::string QVDateUtilities::speedWithSecond(int second)
{
    return stringWithFormat("%02d'%02d''", second / 60, second % 60);
}

std::string QVDateUtilities::timeToHourAndMin(float minutes)
{
    int hours = static_cast<int>(minutes / 60);
    // The fraction of a minute is cut: 125.7 gives 2 hours and 125 - 120 = 5 minutes, so
    // "2小时05分钟".
    int rest = static_cast<int>(minutes) - hours * 60;
    // Tested before the hours, so 0 minutes give "0小时" rather than an empty minute text.
    if (rest == 0)
        return stringWithFormat("%d小时", hours);
    if (hours == 0)
        return stringWithFormat("%d分钟", rest);
    return stringWithFormat("%d小时%02d分钟", hours, rest);
}

// Splits the minutes as timeToHourAndMin does, but leaves them unpadded: 125 gives "2h5m", 60
// gives "1h" and 45 gives "45m".
std::string QVDateUtilities::timeStrToHourAndMin(float minutes)
{
    int hours = static_cast<int>(minutes / 60);
    int rest = static_cast<int>(minutes) - hours * 60;
    if (rest == 0)
        return stringWithFormat("%dh", hours);
    if (hours == 0)
        return stringWithFormat("%dm", rest);
    return stringWithFormat("%dh%dm", hours, rest);
}

std::optional<std::string> QVDateUtilities::stringWithData(const Data& data)
{
    if (data.empty())
        return std::nullopt;
    return data.hexString();
}

// Takes two hex characters per byte, in either case: "1A2b" gives the bytes 26 and 43. An empty
// text gives empty data, although stringWithData answers empty data with no text at all.
std::optional<Data> QVDateUtilities::dataWithString(const std::string& text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string upper = uppercaseString(text);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(upper.size() / 2);
    for (std::size_t i = 0; i + 1 < upper.size(); i += 2) {
        int high = hexDigitValue(upper[i]);
        int low = hexDigitValue(upper[i + 1]);
        // One character that is not a hex digit rejects the whole text, so no partly read data is
        // returned.
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return Data(std::move(bytes));
}
