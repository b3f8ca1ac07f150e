/*
 * Checks that dates read the current time from the virtual clock, and that UUIDs are generated and
 * parsed in their standard text form.
 */
#include "foundation/NSDate.h"
#include "foundation/NSUUID.h"

#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <set>

TEST(NSDate, NowFollowsTheRunLoopClock)
{
    VirtualClock clock;
    NSDate start = NSDate::date();
    EXPECT_EQ(start.timeIntervalSince1970(), VirtualClock::kStart);
    NSDate deadline = NSDate::dateWithTimeIntervalSinceNow(30);
    clock.advance(12.5);
    EXPECT_DOUBLE_EQ(NSDate::date().timeIntervalSinceDate(start), 12.5);
    // The deadline is a fixed instant, so the time left shrinks as the clock moves: 30 - 12.5 =
    // 17.5.
    EXPECT_DOUBLE_EQ(deadline.timeIntervalSinceNow(), 17.5);
    EXPECT_EQ(start.compare(deadline), NSComparisonResult::NSOrderedAscending);
    EXPECT_EQ(start.laterDate(deadline), deadline);
    EXPECT_EQ(start.description(), "2025-06-15 15:06:40 +0000");
    // Half a second before the epoch rounds down to the previous second; cutting towards zero
    // would print 1970-01-01 00:00:00.
    EXPECT_EQ(NSDate::dateWithTimeIntervalSince1970(-0.5).description(), "1969-12-31 23:59:59 +0000");
}

TEST(NSUUID, RandomVersionFourAndParsing)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string text = NSUUID().UUIDString();
        ASSERT_EQ(text.size(), 36u);
        // Position 14 holds the version digit. Position 19 holds the variant, whose top two bits
        // are 10, which leaves 8, 9, A or B.
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF-"), std::string::npos);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);

    auto parsed = NSUUID::UUIDWithString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->UUIDString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // Hyphens are required in their places, and each other character must be a hex digit.
    for (const char* bad : { "", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5G", "E621E1F8-C36C-495A-93FC_0C247A3E6E5F" })
        EXPECT_EQ(NSUUID::UUIDWithString(bad), std::nullopt) << bad;
}
