/*
 * Checks the two layers below the logger on their own: the codec that turns lines into an
 * encrypted chunk and back, and the file that stores chunks as frames with a four-byte header. The
 * file tests store plain words, since framing does not depend on what a chunk holds. Their files
 * go into a scratch folder below QV_HOME.
 */
#include "LoganTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

std::filesystem::path scratchFile(const char* name)
{
    std::filesystem::path folder = std::filesystem::path(std::getenv("QV_HOME")) / "scratch";
    std::filesystem::create_directories(folder);
    return folder / name;
}

void appendRawBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

TEST(LoganChunkCodec, SealsAndOpensAndRefusesTheWrongKeyOrGarbage)
{
    auto codec = LoganChunkCodec::make(kLoganTestKey, kLoganTestIV);
    ASSERT_TRUE(codec);
    std::string lines = "{\"content\":\"one\"}\n{\"content\":\"two\"}\n";
    auto sealed = codec->seal(lines);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->size() % 16, 0u);
    EXPECT_EQ(codec->open(*sealed), lines);

    auto otherKey = LoganChunkCodec::make("abcdefghijklmnop", kLoganTestIV);
    ASSERT_TRUE(otherKey);
    EXPECT_FALSE(otherKey->open(*sealed));
    // Without its last block the data is still a multiple of 16 long, as are the 32 letters below,
    // so the refusal has to come from the contents and not from the length.
    EXPECT_FALSE(codec->open(sealed->substr(0, sealed->size() - 16)));
    EXPECT_FALSE(codec->open(std::string(32, 'x')));
    EXPECT_FALSE(codec->open(""));
}

TEST(LoganChunkCodec, NeedsSixteenByteKeyAndIV)
{
    EXPECT_FALSE(LoganChunkCodec::make("short", kLoganTestIV));
    // Seventeen characters, one too many: a long IV is refused, not shortened.
    EXPECT_FALSE(LoganChunkCodec::make(kLoganTestKey, "01234567890123456"));
    EXPECT_FALSE(LoganChunkCodec::make("", ""));
}

struct TornTail {
    const char* name;
    std::string bytes;
};

// Whatever a crash leaves after the last whole frame is cut off before the next append, so the
// frames written afterwards still read back.
TEST(LoganFile, CutsOffAnUnfinishedFrameBeforeAppending)
{
    // Lengths are explicit because the bytes contain zeros. The digits are joined on separately,
    // since directly after \x00 they would be read as part of the escape.
    const TornTail tails[] = {
        { "part of a header", std::string("\x00\x00", 2) },
        { "header longer than the rest", std::string("\x00\x00\x01\x00", 4) + "0123456789" },
        { "zero length", std::string(4, '\0') + "abc" },
        { "header alone", std::string("\x00\x00\x00\x20", 4) },
    };
    for (const TornTail& tail : tails) {
        std::filesystem::path path = scratchFile(tail.name);
        {
            // The inner scope destroys this writer before the raw bytes are put behind its frames.
            LoganFile file(path);
            ASSERT_TRUE(file.openForAppend());
            ASSERT_TRUE(file.append("first"));
            ASSERT_TRUE(file.append("second"));
        }
        appendRawBytes(path, tail.bytes);
        auto torn = LoganFile::read(path);
        ASSERT_TRUE(torn);
        EXPECT_EQ(torn->chunks.size(), 2u) << tail.name;
        EXPECT_EQ(torn->unfinishedBytes, tail.bytes.size()) << tail.name;

        LoganFile reopened(path);
        ASSERT_TRUE(reopened.openForAppend());
        // Two headers of 4 bytes plus "first" (5) and "second" (6) make 19, so the tail is already
        // gone after opening, before anything is appended.
        EXPECT_EQ(reopened.size(), 2 * 4 + 5 + 6u) << tail.name;
        ASSERT_TRUE(reopened.append("third"));
        auto repaired = LoganFile::read(path);
        ASSERT_TRUE(repaired);
        EXPECT_EQ(repaired->chunks, (std::vector<std::string> { "first", "second", "third" })) << tail.name;
        EXPECT_EQ(repaired->unfinishedBytes, 0u) << tail.name;
    }
}

TEST(LoganFile, AFileLeftReadableToOthersIsClosedToThemWhenOpened)
{
    auto path = scratchFile("readable");
    // Appending nothing still creates the file. Its mode is then set explicitly, so the umask has
    // no influence on the starting point.
    appendRawBytes(path, "");
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    LoganFile file(path);
    ASSERT_TRUE(file.openForAppend());
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(LoganFile, ReadingAMissingFileGivesNothing)
{
    EXPECT_FALSE(LoganFile::read(scratchFile("missing")));
}

}
