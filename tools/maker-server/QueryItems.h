#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The parameters of a raw query text in their order, as sent (not decoded).
class QueryItems {
public:
    using Item = std::pair<std::string, std::string>;

    static QueryItems parse(std::string_view rawQuery);
    static std::string percentDecode(std::string_view text);

    const std::vector<Item>& items() const { return m_items; }
    // The first value under the key, percent-decoded.
    std::optional<std::string> value(std::string_view key) const;

private:
    std::vector<Item> m_items;
};
