/*
 * Reads single values out of JSON that may have the wrong shape, returning nothing instead of
 * throwing when a key is missing or its type does not fit. Numbers in text must parse whole,
 * except in versionNumber, which takes what digits it finds.
 */
#include "maker-server/JsonFields.h"

#include <cctype>
#include <charconv>
#include <cmath>

std::optional<std::string> JsonFields::text(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number_integer())
        return std::to_string(it->get<std::int64_t>());
    return std::nullopt;
}

std::optional<std::string> JsonFields::nonEmptyText(const nlohmann::json& object, const char* key)
{
    auto value = text(object, key);
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> JsonFields::integer(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    if (it->is_number_float()) {
        double value = it->get<double>();
        // The bound stays below 2^63, about 9.22e18, from which on the cast would be undefined;
        // 5.0 gives 5, and 5.5 gives nothing.
        if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e18)
            return static_cast<std::int64_t>(value);
        return std::nullopt;
    }
    if (it->is_string())
        return parseInteger(it->get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<std::int64_t> JsonFields::parseInteger(std::string_view text)
{
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so 12a is caught by end falling
    // short; it takes no leading plus or space.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::int64_t JsonFields::versionNumber(const std::string& version)
{
    // Nothing after the first character gives -1, while a text without digits there, such as Vx,
    // gives 0.
    if (version.size() < 2)
        return -1;
    std::size_t i = 1;
    while (i < version.size() && std::isspace(static_cast<unsigned char>(version[i])))
        ++i;
    bool negative = i < version.size() && version[i] == '-';
    if (i < version.size() && (version[i] == '-' || version[i] == '+'))
        ++i;
    std::int64_t value = 0;
    // Stops before overflow: a value below 10^17 can take one more digit and stays under 10^18,
    // which fits.
    while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i])) && value < 100000000000000000)
        value = value * 10 + (version[i++] - '0');
    return negative ? -value : value;
}
