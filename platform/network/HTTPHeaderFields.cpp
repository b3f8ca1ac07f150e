/*
 * Looks fields up by a linear scan of one vector, which keeps their order and lets a name occur
 * more than once; namesEqual() decides every match.
 */
#include "network/HTTPHeaderFields.h"

#include <algorithm>
#include <cctype>

bool HTTPHeaderFields::namesEqual(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// Empty when no field matches, which differs from a field with an empty value. Two fields "a" and
// "b" give "a, b".
std::optional<std::string> HTTPHeaderFields::value(std::string_view name) const
{
    std::optional<std::string> joined;
    for (auto& [field, value] : m_fields) {
        if (!namesEqual(field, name))
            continue;
        joined = joined ? *joined + ", " + value : value;
    }
    return joined;
}

std::vector<std::string> HTTPHeaderFields::values(std::string_view name) const
{
    std::vector<std::string> result;
    for (auto& [field, value] : m_fields) {
        if (namesEqual(field, name))
            result.push_back(value);
    }
    return result;
}

void HTTPHeaderFields::set(std::string_view name, std::optional<std::string> value)
{
    auto first = std::find_if(m_fields.begin(), m_fields.end(), [&](const Field& field) { return namesEqual(field.first, name); });
    if (first != m_fields.end() && value) {
        first->second = std::move(*value);
        // Steps past the field just rewritten, so the erase below removes only later duplicates
        // and the value keeps its place. With nullopt, first stays on the first match and that
        // goes too.
        ++first;
    } else if (value) {
        m_fields.emplace_back(std::string(name), std::move(*value));
        return;
    }
    m_fields.erase(std::remove_if(first, m_fields.end(), [&](const Field& field) { return namesEqual(field.first, name); }), m_fields.end());
}

void HTTPHeaderFields::add(std::string_view name, const std::string& value)
{
    // Only the first match is extended; later fields of the same name stay as they are.
    for (auto& [field, existing] : m_fields) {
        if (namesEqual(field, name)) {
            existing += ", " + value;
            return;
        }
    }
    m_fields.emplace_back(std::string(name), value);
}

void HTTPHeaderFields::append(std::string name, std::string value)
{
    m_fields.emplace_back(std::move(name), std::move(value));
}
