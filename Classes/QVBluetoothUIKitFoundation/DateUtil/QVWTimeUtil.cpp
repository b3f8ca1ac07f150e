/*
 * Turns alarm repeat masks and time spans into display text, mostly from localized strings. A text
 * of seven flags is packed into an int mask, and the mask is worded by testing whole patterns
 * before single days. Mask bits and the list of day names share one index, so their order must
 * stay the same. Durations take a separate path that picks a wording by size and divisibility.
 */
#include "QVBluetoothUIKitFoundation/DateUtil/QVWTimeUtil.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/DateUtil/QVDateFormatter.h"
#include "foundation/NSString+Format.h"
#include "foundation/NSString.h"

namespace {

// Bits 0 to 4, Monday to Friday.
constexpr int kWorkdays = 0x1F;
constexpr int kSaturday = 1 << 5;
constexpr int kSunday = 1 << 6;
constexpr int kEveryDay = 0x7F;

}

std::vector<std::string> QVWTimeUtil::weekStrs()
{
    return { qv_localizedStringForKey("device_monday").value_or(""), qv_localizedStringForKey("device_tuesday").value_or(""), qv_localizedStringForKey("device_wednesday").value_or(""), qv_localizedStringForKey("device_thursday").value_or(""),
        qv_localizedStringForKey("device_friday").value_or(""), qv_localizedStringForKey("device_saturday").value_or(""), qv_localizedStringForKey("device_sunday").value_or("") };
}

// The character at position n sets bit n, so "1010000" gives 1 + 4 = 5, Monday and Wednesday.
int QVWTimeUtil::weekdayFromStr(const std::string& str)
{
    if (utf16Length(str) != 7)
        return 0;
    int mask = 0;
    for (std::size_t day = 0; day < 7; ++day) {
        if (characterAtIndex(str, day) == u'1')
            mask |= 1 << day;
    }
    return mask;
}

// The cases run from most to least specific: no day, all seven, all five workdays, then single
// days. The full-week test must precede the workday test, since 0x7F also contains 0x1F.
std::string QVWTimeUtil::strWithWeekDay(int weekDay)
{
    if (weekDay == 0)
        return qv_localizedStringForKey("no_repeat").value_or("");
    if (weekDay == kEveryDay)
        return qv_localizedStringForKey("everyday").value_or("");
    std::vector<std::string> names = weekStrs();
    std::string result;
    if ((weekDay & kWorkdays) == kWorkdays) {
        result = qv_localizedStringForKey("device_alarm_workday").value_or("");
        // Weekend days follow the workday text, so 0x3F gives that text, a space and the Saturday
        // name.
        for (int day : { 5, 6 }) {
            if (weekDay & (1 << day))
                result += stringWithFormat(" %@", names[day]);
        }
        return result;
    }
    // When both weekend days are set, the loop stops before index 5 and one weekend text stands
    // for them; 0x61 gives Monday, then the weekend text.
    bool weekend = (weekDay & kSaturday) && (weekDay & kSunday);
    int lastDay = weekend ? 5 : 7;
    for (int day = 0; day < lastDay; ++day) {
        if (weekDay & (1 << day))
            result += stringWithFormat("%@ ", names[day]);
    }
    if (weekend)
        result += qv_localizedStringForKey("device_alarm_weekend").value_or("");
    return result;
}

// 45 stays in minutes, while 125 splits into 2 hours and 5 minutes.
std::string QVWTimeUtil::timeWithMin(int min)
{
    if (min < 60)
        return stringWithFormat("%1$d分钟", min);
    return stringWithFormat("%1$d小时%2$d分钟", min / 60, min % 60);
}

std::string QVWTimeUtil::timeWithStartDate(const NSDate& startDate, const NSDate& endDate)
{
    // The cast drops fractions, so 59.9 counts as 59 and still takes the seconds text, as does an
    // end before the start.
    auto seconds = static_cast<long long>(endDate.timeIntervalSinceDate(startDate));
    if (seconds <= 59)
        return stringWithFormat(qv_localizedStringForKey("device_alarm_shock_time").value_or(""), seconds);
    // Whole minutes are never split into hours here: 3600 seconds gives 60 minutes.
    if (seconds % 60 == 0)
        return stringWithFormat("%@分钟", seconds / 60);
    // A duration, so it is written as a clock reading in UTC, whatever the device's zone.
    QVDateFormatter formatter;
    formatter.setTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(0));
    formatter.setDateFormat(qv_localizedStringForKey("time_format_hour_min").value_or(""));
    return formatter.stringFromDate(NSDate::dateWithTimeIntervalSince1970(static_cast<double>(seconds)));
}
