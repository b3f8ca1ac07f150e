#pragma once

#include "foundation/NSDate.h"
#include "graphics/NSMutableAttributedString.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"

#include <memory>
#include <optional>
#include <string>

// Labels of days, weeks, months and time ranges for the data screens, in the user's language
// through the strings table. Weeks run Monday to Sunday.
class DateUtilities {
public:
    DateUtilities() = delete;

    // The month's name by the "time_format_mm" pattern.
    static std::string monthWithMonthIndex(long month);
    static std::string dayNameFromDate(const NSDate& date);
    // Today, yesterday and the day before by name; other days by pattern, with the year when
    // it is needed and not the current one.
    static std::string dayNameFromDate(const NSDate& date, bool isChart, bool needYear);
    static std::string dayAndHourStrFromDate(const NSDate& date);
    static std::string dayAndHourFromDate(const NSDate& fromDate, const NSDate& toDate);
    static std::string hourAndMinFromDate(const NSDate& fromDate, const NSDate& toDate);
    static std::string ACChartDayAndHourStrFromDate(const NSDate& date);
    // format 1: both as "yyyy.MM.dd"; 0: by the range patterns; anything else: "-".
    static std::string yearAndDayFromDate(const NSDate& fromDate, const NSDate& toDate, long format);
    static std::string weekStrFromDate(const NSDate& date, bool isChart, bool needYear);
    static std::string ACChartWeekStrFromDate(const NSDate& date);
    // This week and last week by name in Chinese only.
    static std::string weekStrFromDate(const NSDate& date);
    static std::string weekNameFromDate(const NSDate& date);
    static std::string weekNameWithYearFromDate(const NSDate& date);
    static std::string weekIgnoreYearNameCompareToday(const NSDate& date);
    static std::string monthDayNameFromDate(const NSDate& date);
    // "recently" for a missing or reversed range or under two minutes, else the largest
    // whole unit ago.
    static std::string timeDescriptionTextFromDate(const std::optional<NSDate>& fromDate, const std::optional<NSDate>& toDate);
    // Less than a day ago, or in the future.
    static bool timeIntervalIsCurrentDay(const NSDate& date);
    // Whole years to now, at least 1.
    static long ageFromDate(const NSDate& date);
    // Hours and minutes with their units in the unit style; the hours are left out when they
    // are 0, unless the minutes are 0 too and zero hours are not hidden.
    static std::shared_ptr<NSMutableAttributedString> attributedTimeToHourAndMin(float minutes, const std::shared_ptr<UIFont>& numberFont,
        const std::shared_ptr<UIColor>& numberColor, const std::shared_ptr<UIFont>& unitFont, const std::shared_ptr<UIColor>& unitColor,
        bool hideZeroHour);

    // Day texts of a canonical date-time text; "" without year, month and day.
    static std::string dateWithLineMonthDay(const std::string& date);
    static std::string englishDateWithLineMonthDay(const std::string& date);
    static std::string dateWithZnMonthDayKeepTwo(const std::string& date);
    static std::string dateWithZnYearMonthDay(const std::string& date);
    // "Jan" ... "Dec"; "" for any other number.
    static std::string shortMonthStringWithMonth(long month);
};
