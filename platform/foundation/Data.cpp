/*
 * Holds the byte buffer's conversions to and from base64, hex and UTF-8 text, its slicing and
 * appending, and its file reading and writing. Decoders build a plain vector and wrap it in a Data
 * only once the whole input has proved valid, so a caller gets all the bytes or nullopt. File
 * writes report failure as false, and the atomic form leaves the target untouched until its
 * rename.
 */
#include "foundation/Data.h"

#include "foundation/FilePermissions.h"
#include "foundation/HexDigit.h"
#include "foundation/Unicode.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for '=' as well, so the decoder deals with padding before it calls this.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// write() may take only part of the bytes, so the loop goes on from where it stopped; a call
// interrupted by a signal is simply repeated.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t length)
{
    while (length > 0) {
        ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

}

Data::Data(const void* bytes, std::size_t length)
    : m_bytes(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + length)
{
}

Data Data::dataWithString(std::string_view text)
{
    return Data(text.data(), text.size());
}

std::optional<Data> Data::dataWithContentsOfFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return Data(std::move(bytes));
}

std::optional<Data> Data::dataWithBase64EncodedString(std::string_view text, bool ignoreUnknownCharacters)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t accumulator = 0;
    int bits = 0;
    std::size_t symbols = 0;
    std::size_t padding = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        int value = base64Value(c);
        if (value < 0) {
            if (ignoreUnknownCharacters)
                continue;
            return std::nullopt;
        }
        if (padding > 0)
            return std::nullopt; // data after padding
        ++symbols;
        // Six bits come in per symbol and a byte goes out once eight are there. For "TWE=", T and
        // W (19, 22) make 12 bits, which give 0x4D and leave 4; E (4) brings them to 10, which
        // give 0x61 and leave 2. Bits already used shift off the top, and the cast drops those
        // still above the byte.
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(accumulator >> bits));
        }
    }
    // Skipped characters count neither as symbols nor as padding. Padding is required: "QQ=="
    // passes with 2 + 2, while "QQ" is refused. Empty text gives empty Data.
    if ((symbols + padding) % 4 != 0 || padding > 2 || symbols % 4 == 1)
        return std::nullopt;
    return Data(std::move(bytes));
}

std::optional<Data> Data::dataWithHexString(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = hexDigitValue(text[i]);
        int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return Data(std::move(bytes));
}

std::optional<std::string> Data::utf8String() const
{
    if (!isValidUTF8(view()))
        return std::nullopt;
    return std::string(view());
}

std::string Data::base64EncodedString() const
{
    std::string out;
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((m_bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= m_bytes.size(); i += 3) {
        std::uint32_t triple = (m_bytes[i] << 16) | (m_bytes[i + 1] << 8) | m_bytes[i + 2];
        out += kBase64Alphabet[(triple >> 18) & 63];
        out += kBase64Alphabet[(triple >> 12) & 63];
        out += kBase64Alphabet[(triple >> 6) & 63];
        out += kBase64Alphabet[triple & 63];
    }
    std::size_t rest = m_bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits, and '=' stands for the characters they would fill: the
        // single byte 0x4D becomes "TQ==", and 0x4D 0x61 becomes "TWE=".
        std::uint32_t triple = m_bytes[i] << 16;
        if (rest == 2)
            triple |= m_bytes[i + 1] << 8;
        out += kBase64Alphabet[(triple >> 18) & 63];
        out += kBase64Alphabet[(triple >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(triple >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Data::hexString(bool uppercase) const
{
    const char* digits = uppercase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(m_bytes.size() * 2);
    for (std::uint8_t byte : m_bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

Data Data::subdataWithRange(NSRange range) const
{
    std::size_t start = std::min(range.location, m_bytes.size());
    // With start already clamped, the subtraction cannot wrap, and location + length is never
    // formed, so a huge length cannot overflow. Of 10 bytes, the range {8, 5} gives the last 2,
    // and {20, 5} gives none.
    std::size_t length = std::min(range.length, m_bytes.size() - start);
    return Data(m_bytes.data() + start, length);
}

void Data::appendData(const Data& other)
{
    m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
}

void Data::appendBytes(const void* bytes, std::size_t length)
{
    auto* first = static_cast<const std::uint8_t*>(bytes);
    m_bytes.insert(m_bytes.end(), first, first + length);
}

// Whatever the framework writes is its user's alone, a file rewritten in place included.
bool Data::writeToFile(const std::string& path, bool atomically) const
{
    if (!atomically) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, FilePermissions::kFileMode);
        if (fd < 0)
            return false;
        // The mode passed to open() counts only for a file it creates, so an existing file gets
        // its mode here, before the new bytes go in.
        bool written = ::fchmod(fd, FilePermissions::kFileMode) == 0 && writeAll(fd, m_bytes.data(), m_bytes.size());
        // close() comes first in the condition so that it runs even after a failed write; its own
        // error counts as a failure too.
        return ::close(fd) == 0 && written;
    }
    std::string temporary = path + ".XXXXXX";
    // mkostemp() replaces the six X's in the string itself, so temporary then holds the real name
    // for the rename or the unlink.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // fsync() comes before the rename, so that after a crash the final name does not stand for
    // contents that never reached the disk.
    bool written = writeAll(fd, m_bytes.data(), m_bytes.size()) && ::fchmod(fd, FilePermissions::kFileMode) == 0 && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    // On failure the temporary file is removed and whatever was at path stays as it was.
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
