/*
 * Checks the byte container's conversions to and from base64, hex and UTF-8, and its file reading
 * and writing. Malformed text and unreadable files come back as nullopt, and failed writes as
 * false, so the tests compare optionals directly.
 */
#include "foundation/Data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(Data, Base64RoundTripAndRejection)
{
    struct Case {
        std::string plain;
        std::string encoded;
    };
    // The plain lengths cover each padding form: one byte left over gives two signs, two give one,
    // and three give none. The bytes ff fe split into the six-bit values 63, 63 and 56, which are
    // "//4" in the standard alphabet.
    const Case cases[] = { { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" }, { "foob", "Zm9vYg==" }, { "\xff\xfe", "//4=" } };
    for (const Case& c : cases) {
        EXPECT_EQ(Data::dataWithString(c.plain).base64EncodedString(), c.encoded);
        EXPECT_EQ(Data::dataWithBase64EncodedString(c.encoded), Data::dataWithString(c.plain)) << c.encoded;
    }
    // Padding must be present and exact, nothing may follow it, and characters outside the
    // alphabet are refused, line breaks included.
    for (const char* bad : { "Zg", "Zg=", "Z", "Zm9v!", "Zg==Zg==", "Zm9\nv", "Zg===" })
        EXPECT_EQ(Data::dataWithBase64EncodedString(bad), std::nullopt) << bad;
    // The second argument makes the decoder skip the line break that it refused above.
    EXPECT_EQ(Data::dataWithBase64EncodedString("Zm9\nv", true), Data::dataWithString("foo"));
}

TEST(Data, HexAndUTF8)
{
    Data data = *Data::dataWithHexString("00aBfF");
    EXPECT_EQ(data.length(), 3u);
    EXPECT_EQ(data.hexString(), "00abff");
    EXPECT_EQ(data.hexString(true), "00ABFF");
    EXPECT_EQ(Data::dataWithHexString("abc"), std::nullopt);
    EXPECT_EQ(Data::dataWithHexString("zz"), std::nullopt);
    // The byte ab is a UTF-8 continuation byte with no lead byte before it, so the data is not
    // text.
    EXPECT_EQ(data.utf8String(), std::nullopt);
    EXPECT_EQ(Data::dataWithString("闹钟").utf8String(), "闹钟");
    // The range runs past the three bytes and is cut to what exists, bytes 1 and 2.
    EXPECT_EQ(data.subdataWithRange({ 1, 10 }).hexString(), "abff");
}

TEST(Data, AtomicWriteReplacesTheFileAndLeavesNoTemporary)
{
    auto folder = std::filesystem::path(std::getenv("QV_HOME")) / "data";
    std::filesystem::create_directories(folder);
    std::string path = (folder / "file.bin").string();
    ASSERT_TRUE(Data::dataWithString("first version, longer").writeToFile(path));
    // The new text is shorter, so any remains of the first version would show in the comparison.
    ASSERT_TRUE(Data::dataWithString("second").writeToFile(path));
    EXPECT_EQ(Data::dataWithContentsOfFile(path), Data::dataWithString("second"));
    // Counts the folder's entries; a temporary left by either write would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    EXPECT_FALSE(Data::dataWithString("x").writeToFile((folder / "missing" / "f").string()));
    EXPECT_EQ(Data::dataWithContentsOfFile((folder / "missing" / "f").string()), std::nullopt);
}
