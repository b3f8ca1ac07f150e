#pragma once

#include "foundation/NSDate.h"

#include <string>
#include <vector>

// Texts of alarm repeat days (bit 0 Monday ... bit 6 Sunday) and durations.
class QVWTimeUtil {
public:
    QVWTimeUtil() = delete;

    // The seven day names, Monday first.
    static std::vector<std::string> weekStrs();
    // The mask of a 7-character text of "1" and other characters; 0 for any other length.
    static int weekdayFromStr(const std::string& str);
    static std::string strWithWeekDay(int weekDay);
    static std::string timeWithMin(int min);
    // A duration: seconds, whole minutes, or hours and minutes.
    static std::string timeWithStartDate(const NSDate& startDate, const NSDate& endDate);
};
