/*
 * Expands a printf-style format using typed arguments. run copies literal text and hands each "%"
 * to parse, which reads the specification, fetches the arguments and calls emit; emit renders the
 * value and pad fits it to the width. The methods share one cursor into the format, m_position,
 * and one counter for arguments taken in order. A malformed conversion is copied as written, while
 * a valid one whose argument is missing prints nothing.
 */
#include "foundation/NSString+Format.h"

#include "foundation/HexDigit.h"
#include "foundation/NSString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// One parsed conversion. A precision of -1 means none was given, which differs from 0: the
// defaults and the zero flag depend on it. A width of 0 means no padding.
struct Conversion {
    bool leftAlign { false };
    bool zeroPad { false };
    bool plusSign { false };
    bool spaceSign { false };
    bool alternate { false };
    int width { 0 };
    int precision { -1 };
    std::string length;
    char type { 0 };
};

class Formatter {
public:
    Formatter(std::string_view format, std::span<const FormatArgument> arguments)
        : m_format(format), m_arguments(arguments) { }

    std::string run();

private:
    // Reads "n$" at m_position; 0 when there is none.
    std::size_t readPosition();
    int readNumber();
    const FormatArgument* argument(std::size_t position);
    bool parse(Conversion& conversion);
    void emit(const Conversion& conversion, const FormatArgument& argument);
    void pad(const Conversion& conversion, std::string_view sign, std::string_view body, bool numeric);

    std::string_view m_format;
    std::span<const FormatArgument> m_arguments;
    std::size_t m_position { 0 };
    std::size_t m_nextArgument { 0 };
    std::string m_out;
};

// Moves the cursor only on success. In "%2$d" it returns 2 and steps past the "$"; in "%05d" it
// finds no "$" and leaves the digits to be read as flag and width.
std::size_t Formatter::readPosition()
{
    std::size_t i = m_position;
    std::size_t value = 0;
    while (i < m_format.size() && isDecimalDigit(m_format[i]) && value < 100000)
        value = value * 10 + static_cast<std::size_t>(m_format[i++] - '0');
    if (i == m_position || i >= m_format.size() || m_format[i] != '$' || value == 0)
        return 0;
    m_position = i + 1;
    return value;
}

int Formatter::readNumber()
{
    int value = 0;
    while (m_position < m_format.size() && isDecimalDigit(m_format[m_position])) {
        // The cap keeps the next multiplication within an int while the remaining digits are still
        // consumed. Without digits the result is 0, so "%.f" means precision 0.
        value = std::min(value * 10 + (m_format[m_position] - '0'), 100000);
        ++m_position;
    }
    return value;
}

// Positions start at 1, and 0 takes the next argument in order. Numbered access leaves the counter
// alone, so "%2$d %d" prints the second argument and then the first. Null means the list is too
// short.
const FormatArgument* Formatter::argument(std::size_t position)
{
    std::size_t index = position ? position - 1 : m_nextArgument++;
    return index < m_arguments.size() ? &m_arguments[index] : nullptr;
}

// Reads position, flags, width, precision, length and type in that order. False means the text is
// not a conversion; the cursor then stands behind what was read, so that run can copy it.
bool Formatter::parse(Conversion& conversion)
{
    std::size_t position = readPosition();
    for (; m_position < m_format.size(); ++m_position) {
        char c = m_format[m_position];
        if (c == '-')
            conversion.leftAlign = true;
        else if (c == '0')
            conversion.zeroPad = true;
        else if (c == '+')
            conversion.plusSign = true;
        else if (c == ' ')
            conversion.spaceSign = true;
        else if (c == '#')
            conversion.alternate = true;
        else
            break;
    }
    // A "*" takes its width from the arguments before the value is fetched: "%*d" with 5 and 42
    // gives "42" after three spaces. A negative width means left alignment, so -5 puts the spaces
    // behind.
    if (m_position < m_format.size() && m_format[m_position] == '*') {
        ++m_position;
        const FormatArgument* width = argument(readPosition());
        long long value = width ? width->signedValue() : 0;
        if (value < 0)
            conversion.leftAlign = true;
        conversion.width = static_cast<int>(std::min<long long>(std::llabs(value), 100000));
    } else {
        conversion.width = readNumber();
    }
    if (m_position < m_format.size() && m_format[m_position] == '.') {
        ++m_position;
        if (m_position < m_format.size() && m_format[m_position] == '*') {
            ++m_position;
            const FormatArgument* precision = argument(readPosition());
            long long value = precision ? precision->signedValue() : 0;
            // A negative precision from an argument counts as none given.
            conversion.precision = value < 0 ? -1 : static_cast<int>(std::min<long long>(value, 100000));
        } else {
            conversion.precision = readNumber();
        }
    }
    while (m_position < m_format.size() && std::string_view("hlqztjL").find(m_format[m_position]) != std::string_view::npos)
        conversion.length += m_format[m_position++];
    if (m_position >= m_format.size())
        return false;
    conversion.type = m_format[m_position++];
    // The unknown type character has been consumed already, so "%5y" is reproduced whole.
    if (std::string_view("@sdiDuUxXoOcCfFeEgGaA").find(conversion.type) == std::string_view::npos)
        return false;
    // Still a success when the argument is missing; returning false would print the raw
    // conversion.
    if (const FormatArgument* value = argument(position))
        emit(conversion, *value);
    return true;
}

// Pads to the width, counted in UTF-16 units. Zeros go between sign and digits: -42 with "%06d"
// gives "-00042". Left alignment overrides the zero flag, and text is not zero-filled.
void Formatter::pad(const Conversion& conversion, std::string_view sign, std::string_view body, bool numeric)
{
    std::size_t length = sign.size() + utf16Length(body);
    std::size_t fill = conversion.width > 0 && static_cast<std::size_t>(conversion.width) > length
        ? static_cast<std::size_t>(conversion.width) - length
        : 0;
    if (conversion.leftAlign) {
        m_out += sign;
        m_out += body;
        m_out.append(fill, ' ');
    } else if (conversion.zeroPad && numeric) {
        m_out += sign;
        m_out.append(fill, '0');
        m_out += body;
    } else {
        m_out.append(fill, ' ');
        m_out += sign;
        m_out += body;
    }
}

// Narrows to the width the length modifier names, as the platform's varargs would.
long long narrowSigned(long long value, const std::string& length)
{
    // With "hh", 300 becomes 44.
    if (length == "hh")
        return static_cast<signed char>(value);
    if (length == "h")
        return static_cast<short>(value);
    // Without a modifier the value is cut to an int, so 4294967297 prints as 1. Modifiers other
    // than "h" and "hh" keep all 64 bits.
    if (length.empty())
        return static_cast<int>(value);
    return value;
}

unsigned long long narrowUnsigned(unsigned long long value, const std::string& length)
{
    if (length == "hh")
        return static_cast<unsigned char>(value);
    if (length == "h")
        return static_cast<unsigned short>(value);
    if (length.empty())
        return static_cast<unsigned int>(value);
    return value;
}

std::string digits(unsigned long long value, int base, bool upper)
{
    // Ample for the bases used here: 64 bits take at most 22 octal digits.
    char buffer[72];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    std::string text(buffer, end);
    if (upper)
        std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    return text;
}

void Formatter::emit(const Conversion& conversion, const FormatArgument& value)
{
    char type = conversion.type;
    if (type == '@' || type == 's') {
        std::string text = value.objectDescription();
        if (type == 's' && value.kind() == FormatArgument::Kind::Null)
            text = "(null)";
        // For text the precision is a maximum length, so "%.3s" of "abcdef" gives "abc".
        if (conversion.precision >= 0)
            text = substringToIndex(text, static_cast<std::size_t>(conversion.precision));
        pad(conversion, {}, text, false);
        return;
    }
    if (type == 'c' || type == 'C') {
        std::string text;
        // A text argument contributes just its first code point, and an empty one contributes
        // nothing.
        if (value.kind() == FormatArgument::Kind::Text) {
            std::string description = value.objectDescription();
            std::size_t index = 0;
            if (!description.empty())
                appendUTF8(text, nextCodePoint(description, index));
        } else {
            // Only the low 8 bits count for "c" and the low 16 for "C". Zero adds no character,
            // though the width is still padded.
            auto codePoint = static_cast<char32_t>(value.unsignedValue() & (type == 'c' ? 0xFF : 0xFFFF));
            if (codePoint)
                appendUTF8(text, codePoint);
        }
        pad(conversion, {}, text, false);
        return;
    }
    if (type == 'd' || type == 'i' || type == 'D') {
        long long number = narrowSigned(value.signedValue(), type == 'D' ? "l" : conversion.length);
        std::string sign = number < 0 ? "-" : (conversion.plusSign ? "+" : (conversion.spaceSign ? " " : ""));
        // Negating as unsigned also works for the smallest long long, whose positive counterpart
        // does not fit the signed type.
        unsigned long long magnitude = number < 0 ? 0ull - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
        // Zero with an explicit precision of 0 prints no digits, as in C.
        std::string body = conversion.precision == 0 && magnitude == 0 ? "" : digits(magnitude, 10, false);
        if (conversion.precision > 0 && body.size() < static_cast<std::size_t>(conversion.precision))
            body.insert(0, static_cast<std::size_t>(conversion.precision) - body.size(), '0');
        Conversion effective = conversion;
        // A precision switches the zero flag off: 7 with "%05.3d" is "007" after two spaces, not
        // "00007".
        effective.zeroPad = conversion.zeroPad && conversion.precision < 0;
        pad(effective, sign, body, true);
        return;
    }
    if (type == 'u' || type == 'U' || type == 'x' || type == 'X' || type == 'o' || type == 'O') {
        bool wide = type == 'U' || type == 'O';
        unsigned long long number = narrowUnsigned(value.unsignedValue(), wide ? "l" : conversion.length);
        int base = (type == 'x' || type == 'X') ? 16 : ((type == 'o' || type == 'O') ? 8 : 10);
        std::string body = conversion.precision == 0 && number == 0 ? "" : digits(number, base, type == 'X');
        if (conversion.precision > 0 && body.size() < static_cast<std::size_t>(conversion.precision))
            body.insert(0, static_cast<std::size_t>(conversion.precision) - body.size(), '0');
        std::string prefix;
        // The prefix is passed to pad as the sign, so zeros follow it: 255 with "%#06x" gives
        // "0x00ff". Zero gets no prefix.
        if (conversion.alternate && base == 16 && number != 0)
            prefix = type == 'X' ? "0X" : "0x";
        // Runs after the precision is applied, so a leading zero already there is not doubled. 8
        // gives "010", and 0 with precision 0 gives "0".
        if (conversion.alternate && base == 8 && (body.empty() || body.front() != '0'))
            body.insert(0, 1, '0');
        Conversion effective = conversion;
        effective.zeroPad = conversion.zeroPad && conversion.precision < 0;
        pad(effective, prefix, body, true);
        return;
    }
    // Floating point.
    double number = value.doubleValue();
    bool upper = type == 'F' || type == 'E' || type == 'G' || type == 'A';
    // signbit is used rather than a comparison because -0.0 < 0 is false, yet its minus must be
    // printed.
    std::string sign = std::signbit(number) && !std::isnan(number) ? "-" : (conversion.plusSign ? "+" : (conversion.spaceSign ? " " : ""));
    double magnitude = std::fabs(number);
    std::string body;
    if (std::isnan(number) || std::isinf(number)) {
        body = std::isnan(number) ? "nan" : "inf";
    } else {
        // The largest double has 309 digits before the point, so with the default 6 decimals the
        // fixed form takes 316 characters.
        char buffer[512];
        std::to_chars_result result {};
        int precision = conversion.precision;
        switch (type) {
        case 'f':
        case 'F':
            result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, precision < 0 ? 6 : precision);
            break;
        case 'e':
        case 'E':
            result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, precision < 0 ? 6 : precision);
            break;
        case 'g':
        case 'G':
            // A precision of 0 counts as 1 here, since this form needs at least one significant
            // digit.
            result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::general, precision < 0 ? 6 : std::max(precision, 1));
            break;
        default:
            result = precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::hex)
                                   : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::hex, precision);
            break;
        }
        if (result.ec == std::errc()) {
            body.assign(buffer, result.ptr);
            // to_chars writes hexadecimal floats without the "0x".
            if (type == 'a' || type == 'A')
                body.insert(0, "0x");
        } else {
            // Only a fixed conversion of a huge number with a huge precision gets here.
            body = stringValue(Value(magnitude));
        }
        // The "#" flag keeps a decimal point even with no decimals: 3 with "%#.0f" gives "3.", and
        // with "%#.0e" it gives "3.e+00".
        if (conversion.alternate && (type == 'f' || type == 'F' || type == 'e' || type == 'E') && body.find('.') == std::string::npos) {
            std::size_t exponent = body.find('e');
            body.insert(exponent == std::string::npos ? body.size() : exponent, ".");
        }
    }
    // Done last, so that "inf", "nan", the exponent letter and the "0x" are all raised too.
    if (upper)
        std::transform(body.begin(), body.end(), body.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    Conversion effective = conversion;
    // Infinity and NaN are padded with spaces even under the zero flag, as zeros before "inf"
    // would make no sense.
    effective.zeroPad = conversion.zeroPad && std::isfinite(number);
    pad(effective, sign, body, true);
}

std::string Formatter::run()
{
    m_out.reserve(m_format.size() + 16);
    while (m_position < m_format.size()) {
        std::size_t percent = m_format.find('%', m_position);
        if (percent == std::string_view::npos) {
            m_out += m_format.substr(m_position);
            break;
        }
        m_out += m_format.substr(m_position, percent - m_position);
        m_position = percent + 1;
        if (m_position < m_format.size() && m_format[m_position] == '%') {
            m_out += '%';
            ++m_position;
            continue;
        }
        Conversion conversion;
        // Copies from the "%" up to the cursor, so a lone "%" at the end of the format is kept.
        if (!parse(conversion))
            m_out += m_format.substr(percent, m_position - percent);
    }
    return std::move(m_out);
}

}

std::string stringWithFormatArguments(std::string_view format, std::span<const FormatArgument> arguments)
{
    // A Formatter serves one call only: run moves its output away and leaves the cursor at the
    // end.
    return Formatter(format, arguments).run();
}
