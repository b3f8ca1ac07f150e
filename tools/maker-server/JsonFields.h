#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Lenient reads of request bodies: the client sends ids as text and numbers as numbers, but a
// server should take either without throwing.
class JsonFields {
public:
    // A string as it is, or an integer in decimal; nothing for other types or a missing key.
    static std::optional<std::string> text(const nlohmann::json& object, const char* key);
    // A non-empty text().
    static std::optional<std::string> nonEmptyText(const nlohmann::json& object, const char* key);
    // An integer, a whole float, or a decimal text.
    static std::optional<std::int64_t> integer(const nlohmann::json& object, const char* key);
    // A decimal text, all of it.
    static std::optional<std::int64_t> parseInteger(std::string_view text);
    // The integer value of a version text after its first character ("V105" gives 105).
    static std::int64_t versionNumber(const std::string& version);
};
