#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A random (version 4) UUID.
class NSUUID {
public:
    NSUUID(); // a new random one
    static std::optional<NSUUID> UUIDWithString(std::string_view text); // either case, with dashes

    // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"
    std::string UUIDString() const;
    const std::array<std::uint8_t, 16>& bytes() const { return m_bytes; }

    bool operator==(const NSUUID&) const = default;

private:
    explicit NSUUID(const std::array<std::uint8_t, 16>& bytes) : m_bytes(bytes) { }

    std::array<std::uint8_t, 16> m_bytes {};
};
