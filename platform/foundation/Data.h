#pragma once

#include "foundation/NSRange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A run of bytes (the platform's NSData).
class Data {
public:
    Data() = default;
    explicit Data(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) { }
    Data(const void* bytes, std::size_t length);

    // The bytes of a text as they are (UTF-8).
    static Data dataWithString(std::string_view text);
    static std::optional<Data> dataWithContentsOfFile(const std::string& path);
    // nullopt for text that is not base64 (characters outside the alphabet, a bad length or
    // padding), unless unknown characters such as line breaks are to be skipped.
    static std::optional<Data> dataWithBase64EncodedString(std::string_view text, bool ignoreUnknownCharacters = false);
    // Two hex digits per byte, either case; nullopt for anything else.
    static std::optional<Data> dataWithHexString(std::string_view text);

    const std::uint8_t* bytes() const { return m_bytes.data(); }
    std::size_t length() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }
    const std::vector<std::uint8_t>& vector() const { return m_bytes; }
    std::string_view view() const { return { reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size() }; }

    // The bytes as UTF-8 text; nullopt when they are not valid UTF-8.
    std::optional<std::string> utf8String() const;
    std::string base64EncodedString() const;
    std::string hexString(bool uppercase = false) const;
    Data subdataWithRange(NSRange range) const; // clamped to the bytes there are

    void appendData(const Data& other);
    void appendBytes(const void* bytes, std::size_t length);

    // Atomic writes go through a temporary file in the same folder and a rename, so a reader
    // sees the old file or the new one, never a part.
    bool writeToFile(const std::string& path, bool atomically = true) const;

    bool operator==(const Data&) const = default;

private:
    std::vector<std::uint8_t> m_bytes;
};
