/*
 * Reads ".strings" data into a map from key to text. The file and data entry points narrow down to
 * tableWithString(): bytes are first decoded to UTF-8, then a Parser walks them once, adding
 * entries as it goes. Parser methods return false on failure, with the message already set by
 * fail(), and callers pass that straight up. The position stays where parsing stopped, which is
 * what gives the error its line number. A failed parse yields no table, even if some entries had
 * been read.
 */
#include "foundation/StringsTable.h"

#include "foundation/HexDigit.h"
#include "foundation/Unicode.h"

namespace {

// Text of the file as UTF-8, or nullopt when it is neither UTF-8 nor UTF-16.
std::optional<std::string> decode(const Data& data)
{
    std::string_view bytes = data.view();
    auto utf16 = [&](std::size_t start, bool littleEndian) -> std::optional<std::string> {
        // Two bytes make one unit, so an odd count cannot be UTF-16.
        if ((bytes.size() - start) % 2 != 0)
            return std::nullopt;
        std::u16string units;
        units.reserve((bytes.size() - start) / 2);
        for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
            auto first = static_cast<unsigned char>(bytes[i]);
            auto second = static_cast<unsigned char>(bytes[i + 1]);
            units += static_cast<char16_t>(littleEndian ? (second << 8 | first) : (first << 8 | second));
        }
        return fromUTF16(units);
    };
    // Byte-order marks are tested first. Without one, a zero in the first two bytes gives the
    // order away, since an ASCII character such as a quote is 22 00 in little-endian and 00 22 in
    // big-endian. Anything else has to pass as UTF-8.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    else if (bytes.starts_with("\xFF\xFE"))
        return utf16(2, true);
    else if (bytes.starts_with("\xFE\xFF"))
        return utf16(2, false);
    else if (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0)
        return utf16(0, true);
    else if (bytes.size() >= 2 && bytes[0] == 0 && bytes[1] != 0)
        return utf16(0, false);
    if (!isValidUTF8(bytes))
        return std::nullopt;
    return std::string(bytes);
}

// A cursor over the text, which it only views, so the text must outlive the parser. m_position is
// always the next byte to read; peek() does not check for the end, so atEnd() has to be asked
// first.
class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) { }

    bool parse(std::map<std::string, std::string>& entries);
    std::string error() const { return m_error + " at line " + std::to_string(line()); }

private:
    bool skipBlanksAndComments();
    bool readString(std::string& out);
    bool readQuoted(std::string& out);
    bool readEscape(std::string& out);
    bool fail(std::string message)
    {
        m_error = std::move(message);
        return false;
    }
    // Counted from the start on demand, as only an error message needs it. An unterminated comment
    // is reported at the line where it opens, an unterminated string at the last line of the text.
    int line() const
    {
        int count = 1;
        for (std::size_t i = 0; i < m_position && i < m_text.size(); ++i)
            count += m_text[i] == '\n';
        return count;
    }
    bool atEnd() const { return m_position >= m_text.size(); }
    char peek() const { return m_text[m_position]; }

    std::string_view m_text;
    std::size_t m_position { 0 };
    std::string m_error;
};

bool isUnquotedCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '/'
        || c == ':' || c == '.' || c == '-';
}

// Each round reads one entry, and the end of the text is accepted only before a key. When a key
// appears twice, the later entry replaces the earlier one.
bool Parser::parse(std::map<std::string, std::string>& entries)
{
    while (true) {
        if (!skipBlanksAndComments())
            return false;
        if (atEnd())
            return true;
        std::string key;
        if (!readString(key) || !skipBlanksAndComments())
            return false;
        if (!atEnd() && peek() == ';') {
            ++m_position;
            entries[key] = key;
            continue;
        }
        if (atEnd() || peek() != '=')
            return fail("expected \"=\" after a key");
        ++m_position;
        std::string value;
        if (!skipBlanksAndComments() || !readString(value) || !skipBlanksAndComments())
            return false;
        if (atEnd() || peek() != ';')
            return fail("expected \";\" after a value");
        ++m_position;
        entries[std::move(key)] = std::move(value);
    }
}

// Returns false only for an unclosed block comment; reaching the end of the text is a success, so
// callers must check atEnd() before peek().
bool Parser::skipBlanksAndComments()
{
    while (!atEnd()) {
        char c = peek();
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            ++m_position;
        } else if (m_text.substr(m_position, 2) == "/*") {
            std::size_t end = m_text.find("*/", m_position + 2);
            if (end == std::string_view::npos)
                return fail("unterminated comment");
            m_position = end + 2;
        } else if (m_text.substr(m_position, 2) == "//") {
            std::size_t end = m_text.find('\n', m_position);
            m_position = end == std::string_view::npos ? m_text.size() : end + 1;
        } else if (m_text.substr(m_position, 3) == "\xEF\xBB\xBF") {
            m_position += 3; // a stray byte-order mark
        } else {
            break;
        }
    }
    return true;
}

// Quotes may enclose an empty string, but an unquoted word needs at least one character; otherwise
// a stray symbol would read as an empty key.
bool Parser::readString(std::string& out)
{
    if (atEnd())
        return fail("expected a string");
    if (peek() == '"')
        return readQuoted(out);
    std::size_t start = m_position;
    while (!atEnd() && isUnquotedCharacter(peek()))
        ++m_position;
    if (m_position == start)
        return fail("expected a string");
    out.assign(m_text.substr(start, m_position - start));
    return true;
}

// Starts on the opening quote and appends to out, so callers pass an empty string. Line breaks
// inside the quotes are kept as part of the text.
bool Parser::readQuoted(std::string& out)
{
    ++m_position;
    while (!atEnd()) {
        char c = peek();
        if (c == '"') {
            ++m_position;
            return true;
        }
        if (c == '\\') {
            ++m_position;
            if (!readEscape(out))
                return false;
            continue;
        }
        out += c;
        ++m_position;
    }
    return fail("unterminated string");
}

// Called with the position just past the backslash; appends the character meant and leaves the
// position after the escape.
bool Parser::readEscape(std::string& out)
{
    if (atEnd())
        return fail("unterminated string");
    char c = m_text[m_position++];
    switch (c) {
    case 'a': out += '\a'; return true;
    case 'b': out += '\b'; return true;
    case 'f': out += '\f'; return true;
    case 'n': out += '\n'; return true;
    case 'r': out += '\r'; return true;
    case 't': out += '\t'; return true;
    case 'v': out += '\v'; return true;
    case 'U':
    case 'u': {
        char32_t unit = 0;
        int digits = 0;
        // One to four digits are taken, stopping at the first character that is not hex: \U20AC
        // gives U+20AC, and \U41 before a closing quote gives "A".
        for (; digits < 4 && !atEnd() && hexDigitValue(peek()) >= 0; ++digits)
            unit = unit * 16 + static_cast<char32_t>(hexDigitValue(m_text[m_position++]));
        if (digits == 0)
            return fail("expected hex digits after \\U");
        // A high surrogate joins the low one that follows as its own \U escape.
        if (unit >= 0xD800 && unit <= 0xDBFF && m_text.substr(m_position, 2).size() == 2 && m_text[m_position] == '\\'
            && (m_text[m_position + 1] == 'U' || m_text[m_position + 1] == 'u')) {
            std::size_t save = m_position;
            m_position += 2;
            char32_t low = 0;
            int lowDigits = 0;
            for (; lowDigits < 4 && !atEnd() && hexDigitValue(peek()) >= 0; ++lowDigits)
                low = low * 16 + static_cast<char32_t>(hexDigitValue(m_text[m_position++]));
            if (lowDigits == 4 && low >= 0xDC00 && low <= 0xDFFF) {
                // Each surrogate carries ten bits: \UD83D\UDE00 gives 0x10000 + (0x3D << 10) +
                // 0x200 = 0x1F600.
                appendUTF8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                return true;
            }
            // The second escape was no low surrogate, so it is left to be read again on its own.
            // The lone high one becomes U+FFFD in appendUTF8().
            m_position = save;
        }
        appendUTF8(out, unit);
        return true;
    }
    default:
        if (c >= '0' && c <= '7') {
            char32_t value = static_cast<char32_t>(c - '0');
            // At most three octal digits, taken as a code point and not as a raw byte: \101 is 65,
            // "A", and \351 is U+00E9, written as two UTF-8 bytes.
            for (int digits = 1; digits < 3 && !atEnd() && peek() >= '0' && peek() <= '7'; ++digits)
                value = value * 8 + static_cast<char32_t>(m_text[m_position++] - '0');
            appendUTF8(out, value);
            return true;
        }
        out += c; // \" \' \\ and any other character stand for themselves
        return true;
    }
}

}

std::optional<StringsTable> StringsTable::tableWithData(const Data& data, std::string* error)
{
    std::optional<std::string> text = decode(data);
    if (!text) {
        if (error)
            *error = "not UTF-8 or UTF-16 text";
        return std::nullopt;
    }
    return tableWithString(*text, error);
}

std::optional<StringsTable> StringsTable::tableWithString(std::string_view text, std::string* error)
{
    StringsTable table;
    Parser parser(text);
    if (!parser.parse(table.m_entries)) {
        if (error)
            *error = parser.error();
        return std::nullopt;
    }
    return table;
}

std::optional<StringsTable> StringsTable::tableWithContentsOfFile(const std::string& path, std::string* error)
{
    std::optional<Data> data = Data::dataWithContentsOfFile(path);
    if (!data) {
        if (error)
            *error = "cannot read " + path;
        return std::nullopt;
    }
    return tableWithData(*data, error);
}

// The pointer leads into this table's map, so it must not be used after the table is gone.
const std::string* StringsTable::textForKey(const std::string& key) const
{
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}
