#pragma once

#include "foundation/Data.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

// A table of localized texts read from the ".strings" format: "key" = "value"; entries, with
// /* */ and // comments, escapes (\n \t \" \\ \U20AC, octal) and unquoted words; a bare "key";
// maps the key to itself. Files are UTF-8 or UTF-16 (either byte order, with or without a
// byte-order mark).
class StringsTable {
public:
    // nullopt for a file that is not in the format; error, when given, says where.
    static std::optional<StringsTable> tableWithData(const Data& data, std::string* error = nullptr);
    static std::optional<StringsTable> tableWithString(std::string_view text, std::string* error = nullptr);
    static std::optional<StringsTable> tableWithContentsOfFile(const std::string& path, std::string* error = nullptr);

    // Null when the key is absent.
    const std::string* textForKey(const std::string& key) const;
    const std::map<std::string, std::string>& entries() const { return m_entries; }

private:
    std::map<std::string, std::string> m_entries;
};
