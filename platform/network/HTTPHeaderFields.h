#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// HTTP header fields in their order, with names compared without regard to case.
class HTTPHeaderFields {
public:
    using Field = std::pair<std::string, std::string>;

    // The value of the field; repeated fields joined with ", ".
    std::optional<std::string> value(std::string_view name) const;
    // Every value of the field, each as sent.
    std::vector<std::string> values(std::string_view name) const;
    // Replaces every field of the name; nullopt removes them.
    void set(std::string_view name, std::optional<std::string> value);
    // Appends to an existing value with ", ", or adds the field.
    void add(std::string_view name, const std::string& value);
    // Adds one more field of the name, as a response carries repeated fields.
    void append(std::string name, std::string value);

    const std::vector<Field>& fields() const { return m_fields; }
    bool empty() const { return m_fields.empty(); }

    static bool namesEqual(std::string_view a, std::string_view b);

private:
    std::vector<Field> m_fields;
};
