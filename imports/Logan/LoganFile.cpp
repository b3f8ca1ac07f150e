/*
 * Stores sealed chunks in a file as length-prefixed frames and reads them back. openForAppend()
 * has to succeed before append(): it walks the frame headers, cuts off what follows the last whole
 * frame and records the size. append() advances that size only after a full write and truncates
 * back to it when a write fails. read() needs no open file, applies the same frame checks and
 * leaves the file unchanged.
 */
#include "LoganFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::uint32_t readLength(const unsigned char* header)
{
    return (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16) | (std::uint32_t(header[2]) << 8) | std::uint32_t(header[3]);
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    // write() may take only part of the data, or be interrupted by a signal before taking any, so
    // the rest is offered again until nothing is left.
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}

LoganFile::~LoganFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::uint64_t LoganFile::wholeFramesLength(int fd, std::uint64_t fileSize)
{
    std::uint64_t offset = 0;
    // Take a 30-byte file with a 10-byte chunk and then a header claiming 20: the first frame ends
    // at 14, only 12 bytes follow the second header, and 14 is returned. offset never passes
    // fileSize, so the unsigned subtraction cannot wrap.
    while (fileSize - offset >= kHeaderSize) {
        unsigned char header[kHeaderSize];
        if (::pread(fd, header, kHeaderSize, static_cast<off_t>(offset)) != static_cast<ssize_t>(kHeaderSize))
            break;
        std::uint32_t length = readLength(header);
        if (length == 0 || length > kMaxChunkSize || fileSize - offset - kHeaderSize < length)
            break;
        offset += kHeaderSize + length;
    }
    return offset;
}

bool LoganFile::openForAppend()
{
    if (m_fd >= 0)
        return true;
    // Read access is needed for walking the headers. O_APPEND puts each write at the current end,
    // also after a truncation, so no seek is needed.
    int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return false;
    }
    // A file an earlier version left readable to others is closed to them.
    if ((status.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0)
        std::fprintf(stderr, "logan: cannot make %s private\n", m_path.c_str());
    auto fileSize = static_cast<std::uint64_t>(status.st_size);
    std::uint64_t whole = wholeFramesLength(fd, fileSize);
    if (whole != fileSize && ::ftruncate(fd, static_cast<off_t>(whole)) != 0) {
        ::close(fd);
        return false;
    }
    // The members are set only once everything has succeeded, so a failed open leaves the object
    // closed and can be tried again.
    m_fd = fd;
    m_size = whole;
    return true;
}

bool LoganFile::append(std::string_view chunk)
{
    if (m_fd < 0 || chunk.empty() || chunk.size() > kMaxChunkSize)
        return false;
    auto length = static_cast<std::uint32_t>(chunk.size());
    // Header and chunk go out from one buffer, the length's high byte first: a chunk of 258 bytes
    // gets the header bytes 0, 0, 1, 2.
    std::string frame;
    frame.reserve(kHeaderSize + chunk.size());
    frame.push_back(static_cast<char>(length >> 24));
    frame.push_back(static_cast<char>(length >> 16));
    frame.push_back(static_cast<char>(length >> 8));
    frame.push_back(static_cast<char>(length));
    frame.append(chunk);
    if (!writeAll(m_fd, frame.data(), frame.size())) {
        // Leave no half frame behind for the next append to follow.
        if (::ftruncate(m_fd, static_cast<off_t>(m_size)) != 0) {
            ::close(m_fd);
            // Without a descriptor, later appends return false instead of writing after a broken
            // frame.
            m_fd = -1;
        }
        return false;
    }
    m_size += frame.size();
    return true;
}

std::optional<LoganFile::Contents> LoganFile::read(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    if (!input)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    Contents contents;
    std::size_t offset = 0;
    while (bytes.size() - offset >= kHeaderSize) {
        std::uint32_t length = readLength(reinterpret_cast<const unsigned char*>(bytes.data()) + offset);
        if (length == 0 || length > kMaxChunkSize || bytes.size() - offset - kHeaderSize < length)
            break;
        contents.chunks.push_back(bytes.substr(offset + kHeaderSize, length));
        offset += kHeaderSize + length;
    }
    contents.unfinishedBytes = bytes.size() - offset;
    return contents;
}
