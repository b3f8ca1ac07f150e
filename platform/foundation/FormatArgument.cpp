/*
 * Turns an argument of a format into a tagged value and converts it to whichever type the
 * conversion asks for. The constructors pick one Kind and fill the field that goes with it; the
 * readers switch on that Kind, so the other fields are not consulted. Null reads as 0 in the
 * numeric readers and as "(null)" in the description.
 */
#include "foundation/FormatArgument.h"

#include <cmath>

FormatArgument::FormatArgument(const char* value)
    : m_kind(value ? Kind::Text : Kind::Null)
    , m_text(value ? value : "")
{
}

FormatArgument::FormatArgument(const std::optional<std::string>& value)
    : m_kind(value ? Kind::Text : Kind::Null)
    , m_text(value.value_or(std::string()))
{
}

FormatArgument::FormatArgument(const Value& value)
    : m_kind(Kind::Text)
{
    switch (value.type()) {
    case Value::value_t::null:
    case Value::value_t::discarded:
        m_kind = Kind::Null;
        break;
    case Value::value_t::boolean:
    case Value::value_t::number_integer:
        m_kind = Kind::Signed;
        m_signed = integerValue(value);
        break;
    case Value::value_t::number_unsigned:
        m_kind = Kind::Unsigned;
        m_unsigned = value.get<unsigned long long>();
        break;
    case Value::value_t::number_float:
        m_kind = Kind::Double;
        m_double = value.get<double>();
        break;
    default:
        // Strings, arrays and the other remaining types keep the Kind set above and are stored as
        // stringValue's text.
        m_text = stringValue(value);
        break;
    }
}

long long FormatArgument::signedValue() const
{
    switch (m_kind) {
    case Kind::Signed:
        return m_signed;
    case Kind::Unsigned:
        return static_cast<long long>(m_unsigned);
    case Kind::Double:
        return integerValue(Value(m_double));
    case Kind::Text:
        return integerValue(m_text);
    case Kind::Null:
        break;
    }
    return 0;
}

unsigned long long FormatArgument::unsignedValue() const
{
    // Other kinds go through the signed reader, so -1 comes back as 18446744073709551615.
    return m_kind == Kind::Unsigned ? m_unsigned : static_cast<unsigned long long>(signedValue());
}

double FormatArgument::doubleValue() const
{
    switch (m_kind) {
    case Kind::Signed:
        return static_cast<double>(m_signed);
    case Kind::Unsigned:
        return static_cast<double>(m_unsigned);
    case Kind::Double:
        return m_double;
    case Kind::Text:
        // The leading :: is needed: inside the class the bare name finds this member, which takes
        // no argument.
        return ::doubleValue(m_text);
    case Kind::Null:
        break;
    }
    return 0;
}

std::string FormatArgument::objectDescription() const
{
    switch (m_kind) {
    case Kind::Signed:
        return std::to_string(m_signed);
    case Kind::Unsigned:
        return std::to_string(m_unsigned);
    case Kind::Double:
        return stringValue(Value(m_double));
    case Kind::Text:
        return m_text;
    case Kind::Null:
        break;
    }
    return "(null)";
}
