/*
 * Defines a small value type around one double, on which the arithmetic and comparisons work
 * directly. Dates are immutable apart from assignment: adding an interval returns a new date.
 */
#pragma once

#include "foundation/NSRange.h"

#include <compare>
#include <string>

using NSTimeInterval = double;

// A point in time: seconds since 1970-01-01 00:00:00 UTC. "Now" is the main run loop's clock,
// so a test's virtual clock governs every date.
class NSDate {
public:
    // A default date is the 1970 epoch, not the present moment.
    NSDate() = default;

    static NSDate date();
    static NSDate dateWithTimeIntervalSince1970(NSTimeInterval seconds);
    static NSDate dateWithTimeIntervalSinceNow(NSTimeInterval seconds);
    static NSDate distantPast();
    static NSDate distantFuture();

    NSTimeInterval timeIntervalSince1970() const { return m_seconds; }
    // Positive when this date is the later one: 100 against 40 gives 60, and the reverse gives
    // -60.
    NSTimeInterval timeIntervalSinceDate(const NSDate& other) const { return m_seconds - other.m_seconds; }
    NSTimeInterval timeIntervalSinceNow() const;
    NSDate dateByAddingTimeInterval(NSTimeInterval seconds) const { return NSDate(m_seconds + seconds); }
    NSComparisonResult compare(const NSDate& other) const;
    NSDate earlierDate(const NSDate& other) const { return other.m_seconds < m_seconds ? other : *this; }
    NSDate laterDate(const NSDate& other) const { return other.m_seconds > m_seconds ? other : *this; }
    bool isEqualToDate(const NSDate& other) const { return m_seconds == other.m_seconds; }
    // "2025-06-15 15:06:40 +0000"
    std::string description() const;

    // Comparing doubles yields a partial ordering; defaulting this operator also supplies ==.
    auto operator<=>(const NSDate&) const = default;

private:
    // Private so that callers go through a factory whose name says what the seconds are counted
    // from.
    explicit NSDate(NSTimeInterval seconds) : m_seconds(seconds) { }

    NSTimeInterval m_seconds { 0 };
};
