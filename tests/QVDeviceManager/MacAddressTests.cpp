#include "QVDeviceManager/Interface/Model/QVMacAddress.h"

#include <gtest/gtest.h>

#include <string>

// The text is what stored rows, requests and screens have always carried: upper-cased, every
// other character as given. Nothing is refused; only the empty text is no address.
TEST(QVMacAddress, UpperCasesOnceAndKeepsEverythingElse)
{
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "mixed case", "c4:0a:Bc:00:1f:E2", "C4:0A:BC:00:1F:E2" },
        { "already upper case", "C4:0A:BC:00:1F:E2", "C4:0A:BC:00:1F:E2" },
        { "hyphens", "c4-0a-bc-00-1f-e2", "C4-0A-BC-00-1F-E2" },
        { "no separators, as a broadcast id", "c40abc001fe2", "C40ABC001FE2" },
        { "empty", "", "" },
        { "not an address", "no mac here", "NO MAC HERE" },
        { "blanks around it", " c4:0a ", " C4:0A " },
        { "a letter outside ASCII", "c4:0a:bc:00:1f:é2", "C4:0A:BC:00:1F:É2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVMacAddress address(c.text);
        EXPECT_EQ(address.string(), c.expected);
        EXPECT_EQ(address.isEmpty(), c.expected.empty());
        // Stored texts are read back through the type: a second pass must not change them.
        EXPECT_EQ(QVMacAddress(address.string()), address);
    }
}

TEST(QVMacAddress, MalformedTextIsStillOneAddress)
{
    const std::string broken = "c4:0a:\xff\xfe";
    QVMacAddress address(broken);
    EXPECT_FALSE(address.isEmpty());
    EXPECT_EQ(address, QVMacAddress("C4:0A:\xff\xfe"));
    EXPECT_EQ(QVMacAddress(address.string()), address);
}

TEST(QVMacAddress, SameDeviceOnlyWhenTheTextsMatchBarCase)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        { "c4:0a:bc:00:1f:e2", "C4:0A:BC:00:1F:E2", true },
        { "C4:0A:BC:00:1F:E2", "C4:0A:BC:00:1F:E3", false },
        // The store and the server keep differently written addresses apart.
        { "C4:0A:BC:00:1F:E2", "C4-0A-BC-00-1F-E2", false },
        { "C4:0A:BC:00:1F:E2", "C40ABC001FE2", false },
        { "", "", true },
        { "", "C4:0A:BC:00:1F:E2", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        QVMacAddress a(c.a);
        QVMacAddress b(c.b);
        EXPECT_EQ(a == b, c.same);
        EXPECT_EQ(a != b, !c.same);
        // Sets of addresses rely on the order agreeing with equality.
        EXPECT_EQ(a < b || b < a, !c.same);
    }
    EXPECT_EQ(QVMacAddress(), QVMacAddress(""));
}
