/*
 * Tests printf-style formatting extended with %@ for objects. Arguments keep their own types, so a
 * conversion that does not fit its argument converts the value instead of misreading memory.
 * Missing arguments, unknown conversions and huge widths have defined results, and the decimal
 * point does not depend on the process locale.
 */
#include "foundation/NSString+Format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>

TEST(StringFormat, ConversionsMatchThePlatform)
{
    struct Case {
        std::string result;
        std::string expected;
    };
    const std::optional<std::string> nil;
    // Results are computed while the table is built, and the loop only compares them. Exact ties
    // round to even, so 2.5 gives 2 and 2.25 gives 2.2, while 1.005 is stored slightly below its
    // written value and gives 1.00. %d keeps the low 32 bits: 3000000000 - 4294967296 =
    // -1294967296.
    const Case cases[] = {
        { stringWithFormat("%@_%@", std::string("A"), "B"), "A_B" },
        { stringWithFormat("%@", nil), "(null)" },
        { stringWithFormat("%@ %@", 42, 1.5), "42 1.5" },
        { stringWithFormat("%@", Value("v")), "v" },
        { stringWithFormat("%@", Value()), "(null)" },
        { stringWithFormat("%d|%i", -12, 7), "-12|7" },
        { stringWithFormat("%ld %lu %lld %zd", -1L, 18446744073709551615ul, LLONG_MIN, std::size_t(9)),
            "-1 18446744073709551615 -9223372036854775808 9" },
        { stringWithFormat("%02d:%02d", 5, 7), "05:07" },
        { stringWithFormat("%02ld", 123L), "123" },
        { stringWithFormat("%.2ld:00", 9L), "09:00" },
        { stringWithFormat("%02x%02X", 10, 171), "0aAB" },
        { stringWithFormat("%x", 255), "ff" },
        { stringWithFormat("%x", -1), "ffffffff" },
        { stringWithFormat("%#x %#x", 255, 0), "0xff 0" },
        { stringWithFormat("%c%c", 'O', 'K'), "OK" },
        { stringWithFormat("%.0f %.0f", 2.5, 3.5), "2 4" },
        { stringWithFormat("%.1f|%.2f|%f", 0.05, 1.005, 1.0 / 3), "0.1|1.00|0.333333" },
        { stringWithFormat("%.1lf %.f", 2.25, 7.6), "2.2 8" },
        { stringWithFormat("%5.1f|%-5d|%05d|%+d", 3.14159, 42, -42, 3), "  3.1|42   |-0042|+3" },
        { stringWithFormat("%e %g", 12345.678, 0.0001), "1.234568e+04 0.0001" },
        { stringWithFormat("%1$d小时%2$d分钟", 2, 30), "2小时30分钟" },
        { stringWithFormat("%2$@~%1$@", "a", "b"), "b~a" },
        { stringWithFormat("是否将%1$@设置为", "QV"), "是否将QV设置为" },
        { stringWithFormat("%@%%", 80), "80%" },
        { stringWithFormat("%d", 3000000000LL), "-1294967296" },
        { stringWithFormat("%d", 4.9), "4" },
        { stringWithFormat("%5@|%-4s|", "ab", "x"), "   ab|x   |" },
        { stringWithFormat("%*d", 4, 7), "   7" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected);
}

TEST(StringFormat, NeverReadsPastItsArguments)
{
    // A conversion without an argument prints nothing, while the text around it stays, so only the
    // three dashes are left.
    EXPECT_EQ(stringWithFormat("%@-%d-%s-%f"), "---");
    EXPECT_EQ(stringWithFormat("%d %d %d", 1), "1  ");
    EXPECT_EQ(stringWithFormat("%3$d", 1, 2), "");
    // In C, %n writes through a pointer argument; here it is copied to the output as text.
    EXPECT_EQ(stringWithFormat("%n%hn"), "%n%hn") << "%n is never honoured";
    EXPECT_EQ(stringWithFormat("100%"), "100%");
    EXPECT_EQ(stringWithFormat("%w%y", 1), "%w%y");
    // The requested width is cut to 100000, so a format string cannot demand a gigabyte of
    // padding.
    EXPECT_EQ(stringWithFormat("%999999999d", 1).size(), 100000u) << "width is bounded";
}

TEST(StringFormat, DecimalPointIgnoresTheProcessLocale)
{
    // This locale writes a decimal comma. setlocale returns the name of the locale just set, or
    // null if it is not installed; in that case nothing has changed and there is nothing to put
    // back.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(stringWithFormat("%.2f", 1.5), "1.50");
    if (previous)
        std::setlocale(LC_NUMERIC, "C");
}
