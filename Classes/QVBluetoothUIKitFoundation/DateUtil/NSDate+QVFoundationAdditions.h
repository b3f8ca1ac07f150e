#pragma once

#include "QVBluetoothUIKitFoundation/DateUtil/QVDateFormatter.h"

#include <memory>
#include <optional>
#include <string>

// The canonical date-time text of the system, 19 characters.
inline constexpr const char* kQVCanonicalDateFormat = "yyyy-MM-dd HH:mm:ss";
// The pattern used when none is given.
inline constexpr const char* kQVCompactDateFormat = "yyyyMMddHHmmss";

// A shared formatter per pattern (en_US, Gregorian, the device's time zone), kept in a
// bounded cache. Shared formatters are only read once they are set up.
std::shared_ptr<QVDateFormatter> qv_dateFormatterForDateFormat(const std::string& format);

std::string qv_nsdateStringWithFormat(const NSDate& date, const std::optional<std::string>& format);
// The text cut to the pattern's length (so trailing milliseconds or a zone are ignored), then
// parsed; nullopt for a text shorter than the pattern or one that does not parse.
std::optional<NSDate> qv_dateWithStringWithFormat(const std::string& text, const std::optional<std::string>& format);

bool qv_sameMonthWithDate(const NSDate& date, const NSDate& other);
bool qv_isSameDay(const NSDate& date, const NSDate& other);
bool qv_isSameMonth(const NSDate& date, const NSDate& other);
bool qv_isSameYear(const NSDate& date, const NSDate& other);
bool qv_isLaterDayThanDate(const NSDate& date, const NSDate& other);
bool qv_isEarlierDayThanDate(const NSDate& date, const NSDate& other);
// The date moved by the local zone's offset from UTC, then written in the canonical form.
std::string qv_getNowDateFromatAnDate(const NSDate& date);
