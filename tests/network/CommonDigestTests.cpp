/*
 * Runs CC_MD5 and CC_SHA1 over UTF-8 text and compares their digests, as lower-case hex, with
 * known values. Empty input is covered too.
 */
#include "network/CommonDigest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(const unsigned char* bytes, int length)
{
    std::string text;
    // Two digits and the terminating null. The width in %02x keeps leading zeros, so byte 8
    // becomes "08" and a digest always has twice as many digits as bytes.
    char pair[3];
    for (int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

} // namespace

TEST(CommonDigest, Md5AndSha1OfUtf8TextMatchKnownDigests)
{
    struct Case {
        std::string text;
        const char* md5;
        const char* sha1;
    };
    const Case cases[] = {
        { "中文测试", "089b4943ea034acfa445d050c7913e55", "cf8a8e8f68b4e267920dba0a5f3037180cc1afd9" },
        { "你好，世界！Hello", "30ab544743e9a8c9363918b53c78872f", "10de25a184fcde221e79cb3dc1e67091f0232070" },
        { "", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
    };
    for (auto& c : cases) {
        unsigned char md5[CC_MD5_DIGEST_LENGTH];
        unsigned char sha1[CC_SHA1_DIGEST_LENGTH];
        // The call must return the caller's own buffer. The length is in bytes, not characters:
        // the four characters of the first case are 12 bytes.
        EXPECT_EQ(CC_MD5(c.text.data(), static_cast<CC_LONG>(c.text.size()), md5), md5);
        EXPECT_EQ(CC_SHA1(c.text.data(), static_cast<CC_LONG>(c.text.size()), sha1), sha1);
        EXPECT_EQ(hex(md5, CC_MD5_DIGEST_LENGTH), c.md5) << c.text;
        EXPECT_EQ(hex(sha1, CC_SHA1_DIGEST_LENGTH), c.sha1) << c.text;
    }
}
