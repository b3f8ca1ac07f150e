/*
 * Splits a query text into names and values and keeps both as they arrived; decoding waits until
 * value() is asked for one. RequestSignature relies on the kept order, since it compares the last
 * parameters by position.
 */
#include "maker-server/QueryItems.h"

namespace {

// The server links nothing of the client's platform; its own digit reader keeps it so.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QueryItems QueryItems::parse(std::string_view rawQuery)
{
    QueryItems query;
    std::size_t start = 0;
    while (start <= rawQuery.size()) {
        auto end = rawQuery.find('&', start);
        if (end == std::string_view::npos)
            end = rawQuery.size();
        auto part = rawQuery.substr(start, end - start);
        // "a=1&&b" has the parts "a=1", "" and "b": the empty one is dropped, and "b" gets an
        // empty value.
        if (!part.empty()) {
            auto equals = part.find('=');
            if (equals == std::string_view::npos)
                query.m_items.emplace_back(std::string(part), std::string());
            else
                query.m_items.emplace_back(std::string(part.substr(0, equals)), std::string(part.substr(equals + 1)));
        }
        start = end + 1;
    }
    return query;
}

std::string QueryItems::percentDecode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A % without two hexadecimal digits behind it stays as it is, so "%41%4" becomes "A%4". A
        // plus sign is not turned into a space.
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        decoded += text[i];
    }
    return decoded;
}

std::optional<std::string> QueryItems::value(std::string_view key) const
{
    for (auto& [name, value] : m_items) {
        // The key is compared with the name as sent, so a percent-encoded name does not match.
        if (name == key)
            return percentDecode(value);
    }
    return std::nullopt;
}
