#pragma once

#include "foundation/Value.h"
#include "runtime/NSObject.h"

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One argument of a format, typed, so that a conversion can never read what was not passed.
// Texts, nil texts (nullopt, nullptr), objects (their description) and values all suit %@.
class FormatArgument {
public:
    enum class Kind { Signed, Unsigned, Double, Text, Null };

    template<std::signed_integral T>
    FormatArgument(T value) : m_kind(Kind::Signed), m_signed(value) { }
    template<std::unsigned_integral T>
    FormatArgument(T value) : m_kind(Kind::Unsigned), m_unsigned(value) { }
    FormatArgument(bool value) : m_kind(Kind::Signed), m_signed(value ? 1 : 0) { }
    FormatArgument(char value) : m_kind(Kind::Signed), m_signed(static_cast<unsigned char>(value)) { }
    FormatArgument(double value) : m_kind(Kind::Double), m_double(value) { }
    FormatArgument(float value) : m_kind(Kind::Double), m_double(value) { }
    FormatArgument(std::string value) : m_kind(Kind::Text), m_text(std::move(value)) { }
    FormatArgument(std::string_view value) : m_kind(Kind::Text), m_text(value) { }
    FormatArgument(const char* value);
    FormatArgument(std::nullptr_t) : m_kind(Kind::Null) { }
    FormatArgument(const std::optional<std::string>& value);
    FormatArgument(const Value& value);
    template<std::derived_from<NSObject> T>
    FormatArgument(const std::shared_ptr<T>& object)
        : m_kind(object ? Kind::Text : Kind::Null), m_text(object ? object->description() : std::string()) { }

    Kind kind() const { return m_kind; }
    long long signedValue() const;
    unsigned long long unsignedValue() const;
    double doubleValue() const;
    // What %@ prints: the text, "(null)" for nil, numbers in their shortest form.
    std::string objectDescription() const;

private:
    Kind m_kind;
    long long m_signed { 0 };
    unsigned long long m_unsigned { 0 };
    double m_double { 0 };
    std::string m_text;
};
