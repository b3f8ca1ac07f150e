/*
 * Converts between text, numbers and Value, and reads and writes JSON. The integerValue(),
 * doubleValue() and boolValue() families are lenient: they take the leading part of a text that
 * makes sense and fall back to zero or false. The ...ForKey() lookups are strict and give nullopt
 * unless the member already has the wanted type. parseJSON() screens a text before the library
 * sees it. Writing goes through JSONWriter, which appends directly to a string and hands over to
 * the library what it does not cover.
 */
#include "foundation/Value.h"

#include "foundation/HexDigit.h"
#include "foundation/JSONStructure.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::size_t skipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i;
}

long long saturatingTruncate(double value)
{
    if (std::isnan(value))
        return 0;
    // Out-of-range numbers, infinities included, go to the nearer limit. NaN has been dealt with
    // above, as it has no side to go to.
    return truncatedInteger(value).value_or(value > 0 ? LLONG_MAX : LLONG_MIN);
}

int clampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

// Drops the fraction, so -2.9 gives -2. The bounds are exclusive because 2^63 does not fit and
// casting it would be undefined. NaN fails both comparisons and gives nullopt. So does exactly
// -2^63, which saturatingTruncate() still turns into LLONG_MIN.
std::optional<long long> truncatedInteger(double number)
{
    constexpr double kBeyond = 9223372036854775808.0; // 2^63
    if (number > -kBeyond && number < kBeyond)
        return static_cast<long long>(number);
    return std::nullopt;
}

// Reads blanks, one sign and then digits up to the first other character: " 42px" gives 42, and a
// text without leading digits gives 0. Values out of range stop at the limits.
long long integerValue(std::string_view text)
{
    std::size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate negatively so that LLONG_MIN is reachable.
    long long result = 0;
    for (; i < text.size() && isDecimalDigit(text[i]); ++i) {
        int digit = text[i] - '0';
        // Tests whether the next step would pass LLONG_MIN before taking it. With result at
        // -922337203685477580, digit 8 gives a bound of -922337203685477580 and lands exactly on
        // LLONG_MIN; digit 9 gives a bound of -922337203685477579 and overflows.
        if (result < (LLONG_MIN + digit) / 10)
            return negative ? LLONG_MIN : LLONG_MAX;
        result = result * 10 - digit;
    }
    if (negative)
        return result;
    // LLONG_MIN has no positive counterpart, so negating it would overflow.
    return result == LLONG_MIN ? LLONG_MAX : -result;
}

int intValue(std::string_view text)
{
    return clampToInt(integerValue(text));
}

// Finds the extent of a plain decimal number by hand, then gives from_chars exactly that span.
// Words such as "inf" or "nan" have no digits at the front and so read as 0, and the result does
// not depend on the locale.
double doubleValue(std::string_view text)
{
    std::size_t start = skipBlanks(text);
    std::size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDecimalDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDecimalDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    // The exponent counts only if it has a digit: "2em" reads as 2, while "2e3m" reads as 2000.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        if (exponent < text.size() && isDecimalDigit(text[exponent])) {
            while (exponent < text.size() && isDecimalDigit(text[exponent]))
                ++exponent;
            i = exponent;
        }
    }
    // from_chars does not take a leading '+'.
    if (text[start] == '+')
        ++start;
    double result = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + i, result);
    if (error == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero.
        std::string_view number = text.substr(start, i - start);
        bool negative = number.front() == '-';
        std::size_t exponent = number.find_first_of("eE");
        // from_chars does not say in which direction the range was left. With an exponent its sign
        // decides: "1e999" is infinity, "1e-999" is zero. Without one, the number is tiny when
        // only zeros stand before the point.
        bool tiny = exponent != std::string_view::npos
            ? number[exponent + 1] == '-'
            : number.find_first_not_of("-0") == number.find('.');
        double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return negative ? -magnitude : magnitude;
    }
    return error == std::errc() ? result : 0;
}

// The first character after blanks, a sign and leading zeros decides. "yes", "True" and "007" are
// true; "0", "no" and an empty text are false. "0.5" is false too, since the point is what decides
// there.
bool boolValue(std::string_view text)
{
    std::size_t i = skipBlanks(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size())
        return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

long long integerValue(const Value& value)
{
    switch (value.type()) {
    case Value::value_t::number_integer:
        return value.get<long long>();
    case Value::value_t::number_unsigned: {
        auto unsignedValue = value.get<unsigned long long>();
        // The library keeps non-negative integers it parses as unsigned, so this is the usual case
        // for them; values above LLONG_MAX are capped because the cast could not hold them.
        return unsignedValue > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(unsignedValue);
    }
    case Value::value_t::number_float:
        return saturatingTruncate(value.get<double>());
    case Value::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case Value::value_t::string:
        return integerValue(value.get_ref<const std::string&>());
    default:
        return 0;
    }
}

int intValue(const Value& value)
{
    return clampToInt(integerValue(value));
}

double doubleValue(const Value& value)
{
    switch (value.type()) {
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    case Value::value_t::number_float:
        return value.get<double>();
    case Value::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case Value::value_t::string:
        return doubleValue(value.get_ref<const std::string&>());
    default:
        return 0;
    }
}

bool boolValue(const Value& value)
{
    switch (value.type()) {
    case Value::value_t::boolean:
        return value.get<bool>();
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    case Value::value_t::number_float:
        // Any nonzero number is true, 0.5 included, unlike the text "0.5".
        return value.get<double>() != 0;
    case Value::value_t::string:
        return boolValue(value.get_ref<const std::string&>());
    default:
        return false;
    }
}

std::string stringValue(const Value& value)
{
    switch (value.type()) {
    case Value::value_t::string:
        return value.get<std::string>();
    case Value::value_t::number_integer:
        return std::to_string(value.get<long long>());
    case Value::value_t::number_unsigned:
        return std::to_string(value.get<unsigned long long>());
    case Value::value_t::number_float: {
        double number = value.get<double>();
        if (std::isnan(number))
            return "nan";
        if (std::isinf(number))
            return number > 0 ? "inf" : "-inf";
        char buffer[64];
        // Gives the shortest text that reads back as the same number: 0.1 gives "0.1" and 2.0
        // gives "2".
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
        return error == std::errc() ? std::string(buffer, end) : std::string();
    }
    case Value::value_t::boolean:
        return value.get<bool>() ? "1" : "0";
    case Value::value_t::array:
    case Value::value_t::object:
        return toJSONString(value);
    default:
        return {};
    }
}

bool isNumber(const Value& value)
{
    return value.is_number();
}

// Never fails: a missing key or a value that is not an object gives one shared null. Otherwise the
// reference points into the object, so it is good only while that object lives and the member
// stays in place.
const Value& valueForKey(const Value& object, std::string_view key)
{
    static const Value s_null;
    if (!object.is_object())
        return s_null;
    auto it = object.find(key);
    return it == object.end() ? s_null : *it;
}

std::optional<std::string> stringForKey(const Value& object, std::string_view key)
{
    const Value& member = valueForKey(object, key);
    if (!member.is_string())
        return std::nullopt;
    return member.get<std::string>();
}

std::optional<long long> integerForKey(const Value& object, std::string_view key)
{
    const Value& member = valueForKey(object, key);
    // True for signed and unsigned integers but not for floats, so 3.0 gives nullopt. An unsigned
    // value too large for long long is capped by integerValue().
    if (!member.is_number_integer())
        return std::nullopt;
    return integerValue(member);
}

std::optional<double> doubleForKey(const Value& object, std::string_view key)
{
    const Value& member = valueForKey(object, key);
    if (!member.is_number())
        return std::nullopt;
    return member.get<double>();
}

std::optional<bool> boolForKey(const Value& object, std::string_view key)
{
    const Value& member = valueForKey(object, key);
    if (!member.is_boolean())
        return std::nullopt;
    return member.get<bool>();
}

// Gives the deepest level of brackets open at once: "[[]]" is 2 and "[][]" is 1. Once the depth
// passes stopAfter the callback answers false, as the exact figure no longer matters to a caller
// checking a limit.
std::size_t jsonNestingDepth(std::string_view text, std::size_t stopAfter)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    walkJSONStructure(text, [&](std::size_t, char c) {
        if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            return deepest <= stopAfter;
        }
        // A closing bracket without an opening one must not take the unsigned depth below zero.
        if ((c == ']' || c == '}') && depth > 0)
            --depth;
        return true;
    });
    return deepest;
}

std::optional<Value> parseJSON(std::string_view text)
{
    // No JSON text holds a raw NUL, and the library would read one as the end of its input.
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    // Checked before any tree is built. JSONWriter calls itself once per level, so the limit also
    // bounds the recursion when a parsed value is written again.
    if (jsonNestingDepth(text, kJSONMaximumNesting) > kJSONMaximumNesting)
        return std::nullopt;
    // The last argument turns exceptions off; a malformed text comes back as a discarded value
    // instead.
    Value parsed = Value::parse(text, nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

namespace {

constexpr int kIndent = 2;

// The library's text for the value, which the writer leaves the rare cases to.
std::string libraryText(const Value& value, bool pretty)
{
    // An indent of -1 means compact output. The replace handler writes U+FFFD for invalid UTF-8,
    // where the default one would throw.
    return value.dump(pretty ? kIndent : -1, ' ', false, Value::error_handler_t::replace);
}

bool isPlainText(std::string_view text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
            return false;
    }
    return true;
}

// The library's own dump makes a virtual call per token, which a queue of measurements pays
// for on every record. This one appends to one string and leaves the rare cases to the library,
// so the text is the same: a text that needs escaping or is not plain ASCII, and a value holding
// binary or a discarded value, which is written by the library as a whole.
class JSONWriter {
public:
    JSONWriter(std::string& out, bool pretty) : m_out(out), m_pretty(pretty) { }

    // The indent is the column of the line the value belongs to, where its closing bracket will
    // stand. Pretty-printing {"a":[1]} puts "a" at column 2, 1 at column 4, "]" at 2 and "}" at 0.
    void write(const Value& value, std::size_t indent)
    {
        switch (value.type()) {
        case Value::value_t::null:
            m_out += "null";
            return;
        case Value::value_t::boolean:
            return appendJSONBool(m_out, value.get<bool>());
        case Value::value_t::number_integer:
            return appendJSONNumber(m_out, value.get<Value::number_integer_t>());
        case Value::value_t::number_unsigned:
            return appendJSONNumber(m_out, value.get<Value::number_unsigned_t>());
        case Value::value_t::number_float:
            return appendJSONNumber(m_out, value.get<double>());
        case Value::value_t::string:
            return appendJSONText(m_out, value.get_ref<const std::string&>());
        case Value::value_t::array:
            return writeArray(value.get_ref<const Value::array_t&>(), indent);
        case Value::value_t::object:
            return writeObject(value.get_ref<const Value::object_t&>(), indent);
        default:
            // Nothing is appended for this value, so the text is incomplete from here on. The flag
            // is never reset, and the caller has to discard the text.
            m_libraryOnly = true;
            return;
        }
    }

    // To be asked after write(): when true, the appended text must be replaced with the library's.
    bool libraryOnly() const { return m_libraryOnly; }

private:
    void newLine(std::size_t indent)
    {
        m_out += '\n';
        m_out.append(indent, ' ');
    }

    void writeArray(const Value::array_t& items, std::size_t indent)
    {
        // Empty containers stay on one line even when pretty-printing, as the library writes them.
        if (items.empty()) {
            m_out += "[]";
            return;
        }
        m_out += '[';
        const std::size_t inner = indent + kIndent;
        bool first = true;
        for (const auto& item : items) {
            if (!first)
                m_out += ',';
            first = false;
            if (m_pretty)
                newLine(inner);
            write(item, inner);
        }
        if (m_pretty)
            newLine(indent);
        m_out += ']';
    }

    void writeObject(const Value::object_t& members, std::size_t indent)
    {
        if (members.empty()) {
            m_out += "{}";
            return;
        }
        m_out += '{';
        const std::size_t inner = indent + kIndent;
        bool first = true;
        for (const auto& [key, member] : members) {
            if (!first)
                m_out += ',';
            first = false;
            if (m_pretty)
                newLine(inner);
            appendJSONText(m_out, key);
            m_out += m_pretty ? ": " : ":";
            write(member, inner);
        }
        if (m_pretty)
            newLine(indent);
        m_out += '}';
    }

    std::string& m_out;
    bool m_pretty;
    bool m_libraryOnly { false };
};

}

void appendJSONText(std::string& out, std::string_view text)
{
    if (!isPlainText(text)) {
        // The library does the escaping and adds the quotes itself.
        out += libraryText(Value(std::string(text)), false);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

void appendJSONNumber(std::string& out, double number)
{
    // JSON has no notation for infinity or NaN, and the library writes null for them as well.
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    char digits[64];
    // The library's own routine keeps the text the same as its dump: 2.0 is written "2.0", where
    // std::to_chars gives "2", so it also reads back as a float. It comes from the library's
    // internal namespace, so check it when the library is updated.
    auto* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, end);
}

void appendJSON(std::string& out, const Value& value)
{
    // The caller may already have text in out, so falling back to the library cuts off only what
    // was added here.
    auto start = out.size();
    JSONWriter writer(out, false);
    writer.write(value, 0);
    if (writer.libraryOnly()) {
        out.resize(start);
        out += libraryText(value, false);
    }
}

std::string toJSONString(const Value& value, bool prettyPrinted)
{
    std::string text;
    text.reserve(256); // most texts are a record's: room for one spares the first regrowths
    JSONWriter writer(text, prettyPrinted);
    writer.write(value, 0);
    return writer.libraryOnly() ? libraryText(value, prettyPrinted) : text;
}
