#pragma once

#include "foundation/NSDate.h"

#include <memory>
#include <optional>
#include <string>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

// A time zone from the tz database ("Asia/Shanghai") or a fixed offset ("GMT+0800").
class NSTimeZone {
public:
    // nullopt for a name the database does not know.
    static std::optional<NSTimeZone> timeZoneWithName(const std::string& name);
    static NSTimeZone timeZoneForSecondsFromGMT(int seconds);
    // The process-wide zone: the host's until set. Tests set it to fix "local" time.
    static NSTimeZone defaultTimeZone();
    static void setDefaultTimeZone(const NSTimeZone& zone);
    static NSTimeZone systemTimeZone() { return defaultTimeZone(); }
    static NSTimeZone localTimeZone() { return defaultTimeZone(); }

    const std::string& name() const { return m_name; }
    int secondsFromGMTForDate(const NSDate& date) const;
    int secondsFromGMT() const { return secondsFromGMTForDate(NSDate::date()); }

    const icu::TimeZone& icuTimeZone() const { return *m_zone; }
    bool operator==(const NSTimeZone& other) const { return m_name == other.m_name; }

private:
    NSTimeZone(std::string name, std::shared_ptr<const icu::TimeZone> zone) : m_name(std::move(name)), m_zone(std::move(zone)) { }

    std::string m_name;
    std::shared_ptr<const icu::TimeZone> m_zone;
};
