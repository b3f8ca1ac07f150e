#pragma once

#include <cstdint>

// The platform's digest calls, computed with OpenSSL.
using CC_LONG = std::uint32_t;

inline constexpr int CC_MD5_DIGEST_LENGTH = 16;
inline constexpr int CC_SHA1_DIGEST_LENGTH = 20;

// Writes the digest of len bytes of data into md (16 or 20 bytes) and returns md.
unsigned char* CC_MD5(const void* data, CC_LONG len, unsigned char* md);
unsigned char* CC_SHA1(const void* data, CC_LONG len, unsigned char* md);
