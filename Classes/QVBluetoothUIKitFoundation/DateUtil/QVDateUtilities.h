#pragma once

#include "foundation/Data.h"
#include "foundation/NSDate.h"

#include <optional>
#include <string>
#include <vector>

// Conversions between dates, epoch seconds and canonical date-time texts
// ("yyyy-MM-dd HH:mm:ss"), day, week and month boundaries of such texts, the Chinese day
// and duration texts, and the hex form of bytes. Weeks run Monday to Sunday. Texts that are
// too short for what is asked give nullopt, "" or 0, never a read past their end.
class QVDateUtilities {
public:
    QVDateUtilities() = delete;

    // Dates, epoch seconds and canonical texts.
    static std::string stringWithDate(const NSDate& date);
    static double utcWithDate(const NSDate& date);
    static NSDate dateWithUtc(double utc);
    static std::string dateWithUTC(long long utc);
    // 0 unless the text is exactly 19 characters and parses.
    static long longUTCWithDate(const std::string& date);
    static std::string hourAndMinuteWithDate(const NSDate& date);
    // Only the positions of digits and separators are tested.
    static bool validDateTimeFormat(const std::string& text);
    static bool isDateValid(const std::string& date);
    // From 2013-01-01 00:00:01 in UTC+8 to one hour after now, both inclusive.
    static bool isUTCValid(long long utc);

    // Day boundaries of canonical texts.
    static std::optional<std::string> makeTime2MinWithTime(const std::string& time);
    static std::optional<std::string> firstTimeWithDate(const std::string& date);
    static std::optional<std::string> makeTime2MaxWithTime(const std::string& time);
    static std::optional<std::string> lastTimeWithDate(const std::string& date);
    static std::optional<std::string> firstHourTimeWithDate(const std::string& date);

    // Weeks of canonical texts (a day-only text parses too).
    static std::optional<NSDate> mondayWithDate(const std::string& date);
    static std::optional<NSDate> sundayWithDate(const std::string& date);
    static std::optional<std::string> mondayStringWithDate(const std::string& date);
    static std::optional<std::string> sundayStringWithDate(const std::string& date);
    // 0 Monday ... 6 Sunday; -1 for a text that does not parse.
    static long dailyWeekdayWithDate(const std::string& date);
    // 1 Sunday ... 7 Saturday; 0 for a missing or unparsable text.
    static long weekdayWithDate(const std::optional<std::string>& date);

    // Months, days and their parts.
    static std::optional<std::string> firstDateOfMonthStringWithDate(const std::string& date);
    static std::optional<std::string> lastDateOfMonthStringWithDate(const std::string& date);
    static int daysWithDate(const std::string& date);
    static std::vector<std::string> dateArrayWithDate(const std::string& date);
    static int hourWithDate(const std::string& date);
    static int minWithDate(const std::string& date);
    static float timeWithDate(const std::string& date);
    static double timeintervalFromLastDate(const std::string& lastDate, const std::string& theDate);
    // start <= date <= end.
    static bool isDate(const std::string& date, const std::string& betweenDate, const std::string& withDate);
    // date <= other.
    static bool isDate(const std::string& date, const std::string& before);
    static bool isSameDate(const std::string& date, const std::string& as);
    static long dayIntervalSinceDate(const std::string& date, const std::string& fromDate);
    static long ageWithBirthday(const std::string& birthday);
    static int daysInYear(int year, int inMonth);

    // Dates.
    static bool isThisWeekWithDate(const NSDate& date, const NSDate& withDate);
    static bool isThisWeek(const std::string& date, const NSDate& withDate);
    static bool isThisMonth(const std::string& date, const NSDate& withDate);
    static bool isSameYear(const NSDate& date, const NSDate& as);
    static long weekdayWithNSDate(const std::optional<NSDate>& date, bool isMondayFirst);
    // 1 Monday ... 7 Sunday.
    static long weekDayOfDate(const NSDate& date);
    static long weekCountFrom(const NSDate& date);
    static long dayCountFrom(const NSDate& date);
    static long hourWithNSDate(const NSDate& date);
    // The local zone's offset from UTC in whole hours.
    static int systemTimeZone();
    static NSDate currentTimeZoneDate(const NSDate& date);
    // Tomorrow 00:00:00 when the date is later than today 05:00:00, else today 00:00:00.
    static NSDate getDateIsAfterFiveByDate(const NSDate& date);

    // Day texts; "" for a text without year, month and day.
    static std::string dateWithZnMonthDay(const std::string& date);
    static std::string dateWithZnMonthDayKeepTwo(const std::string& date);
    static std::string dateWithLineMonthDay(const std::string& date);
    static std::string dateWithLineYearMonthDay(const std::string& date);
    static std::string dateWithZnYearMonthDay(const std::string& date);
    static std::string weekFormatChineseNameCompareToday(const std::string& date);

    // Durations.
    static std::string intervalFromLastDate(const std::string& lastDate, const std::string& theDate);
    static std::string timeStringWithTimeInterval(double timeInterval);
    static std::string hourMinSecondWithSecond(int second);
    static std::string speedWithSecond(int second);
    static std::string timeToHourAndMin(float minutes);
    static std::string timeStrToHourAndMin(float minutes);

    // Bytes as lower-case hex; nullopt for no bytes.
    static std::optional<std::string> stringWithData(const Data& data);
    // nullopt for an odd length or a character that is not a hex digit.
    static std::optional<Data> dataWithString(const std::string& text);
};
