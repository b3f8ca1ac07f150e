/*
 * Creates, orders and prints points in time held as a count of seconds. The factories and
 * intervals relative to now read the main run loop's clock at the moment of the call, so two calls
 * can give different results.
 */
#include "foundation/NSDate.h"

#include "dispatch/RunLoop.h"

#include <cmath>
#include <ctime>

NSDate NSDate::date()
{
    return NSDate(RunLoop::main().now());
}

NSDate NSDate::dateWithTimeIntervalSince1970(NSTimeInterval seconds)
{
    return NSDate(seconds);
}

NSDate NSDate::dateWithTimeIntervalSinceNow(NSTimeInterval seconds)
{
    return NSDate(RunLoop::main().now() + seconds);
}

NSDate NSDate::distantPast()
{
    return NSDate(-62135769600.0); // 0001-01-01 00:00:00 UTC
}

NSDate NSDate::distantFuture()
{
    return NSDate(32503680000.0); // 4001-01-01 00:00:00 UTC
}

NSTimeInterval NSDate::timeIntervalSinceNow() const
{
    return m_seconds - RunLoop::main().now();
}

NSComparisonResult NSDate::compare(const NSDate& other) const
{
    if (m_seconds < other.m_seconds)
        return NSComparisonResult::NSOrderedAscending;
    if (m_seconds > other.m_seconds)
        return NSComparisonResult::NSOrderedDescending;
    return NSComparisonResult::NSOrderedSame;
}

std::string NSDate::description() const
{
    // Rounds down, not toward zero: -0.5 becomes -1 and prints as 1969-12-31 23:59:59, where a
    // plain cast would give 1970-01-01 00:00:00.
    std::time_t seconds = static_cast<std::time_t>(std::floor(m_seconds));
    std::tm parts {};
    // Fails when the year does not fit the tm structure; the description is then empty.
    if (!gmtime_r(&seconds, &parts))
        return {};
    char buffer[64];
    std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return std::string(buffer, length);
}
