/*
 * Creates time zones from database names, fixed offsets or the host's setting, and computes their
 * offset from GMT through ICU. Each value shares ownership of a constant ICU zone, so copies are
 * cheap. The default zone is process-wide state behind a mutex: the first read detects the host's
 * zone unless one was set earlier, and readers receive a copy.
 */
#include "foundation/NSTimeZone.h"

#include "foundation/ICUText.h"
#include "foundation/NSString+Format.h"

#include <cstdlib>
#include <mutex>
#include <unicode/simpletz.h>
#include <unicode/timezone.h>

namespace {

std::mutex s_defaultMutex;
std::optional<NSTimeZone> s_default;

}

std::optional<NSTimeZone> NSTimeZone::timeZoneWithName(const std::string& name)
{
    // ICU answers an unrecognised name with its "unknown" zone rather than null, so that result
    // has to be tested for as well.
    std::shared_ptr<const icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return std::nullopt;
    return NSTimeZone(name, std::move(zone));
}

NSTimeZone NSTimeZone::timeZoneForSecondsFromGMT(int seconds)
{
    int magnitude = std::abs(seconds) / 60;
    // The name is built from whole minutes: 19800 seconds is 330 minutes, giving "GMT+0530". ICU
    // takes the offset itself in milliseconds.
    std::string name = stringWithFormat("GMT%c%02d%02d", seconds < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    std::shared_ptr<const icu::TimeZone> zone(new icu::SimpleTimeZone(seconds * 1000, icu::UnicodeString::fromUTF8(name)));
    return NSTimeZone(name, std::move(zone));
}

NSTimeZone NSTimeZone::defaultTimeZone()
{
    std::lock_guard lock(s_defaultMutex);
    if (!s_default) {
        std::shared_ptr<const icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
        icu::UnicodeString id;
        std::string name = host ? fromICU(host->getID(id)) : std::string();
        if (!host || *host == icu::TimeZone::getUnknown() || name.empty()) {
            name = "GMT";
            host.reset(icu::TimeZone::createTimeZone("GMT"));
        }
        s_default = NSTimeZone(name, std::move(host));
    }
    return *s_default;
}

void NSTimeZone::setDefaultTimeZone(const NSTimeZone& zone)
{
    std::lock_guard lock(s_defaultMutex);
    s_default = zone;
}

int NSTimeZone::secondsFromGMTForDate(const NSDate& date) const
{
    int32_t rawOffset = 0;
    int32_t dstOffset = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false argument marks the time as UTC, not local; the summed result includes daylight
    // saving on that date.
    m_zone->getOffset(date.timeIntervalSince1970() * 1000.0, false, rawOffset, dstOffset, status);
    if (U_FAILURE(status))
        return 0;
    return (rawOffset + dstOffset) / 1000;
}
