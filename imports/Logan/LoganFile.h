#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A day's log file: a sequence of frames, each a 4-byte big-endian length followed by that many
// bytes of a sealed chunk. Frames are only ever appended, so a crash can only leave the last
// one unfinished; it is cut off before the next append.
class LoganFile {
public:
    static constexpr std::size_t kHeaderSize = 4;
    static constexpr std::uint32_t kMaxChunkSize = 64u << 20;

    explicit LoganFile(std::filesystem::path path) : m_path(std::move(path)) { }
    ~LoganFile();
    LoganFile(const LoganFile&) = delete;
    LoganFile& operator=(const LoganFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Opens (creating) for appending, after cutting off an unfinished last frame.
    bool openForAppend();
    bool isOpen() const { return m_fd >= 0; }
    // The file's size, including everything appended so far.
    std::uint64_t size() const { return m_size; }
    static std::uint64_t frameSize(std::string_view chunk) { return kHeaderSize + chunk.size(); }
    bool append(std::string_view chunk);

    struct Contents {
        std::vector<std::string> chunks;
        // Bytes at the end that do not make a whole frame (a write cut short by a crash).
        std::uint64_t unfinishedBytes { 0 };
    };
    // Nullopt when the file cannot be read.
    static std::optional<Contents> read(const std::filesystem::path& path);

private:
    // The length of the leading run of whole frames.
    static std::uint64_t wholeFramesLength(int fd, std::uint64_t fileSize);

    std::filesystem::path m_path;
    int m_fd { -1 };
    std::uint64_t m_size { 0 };
};
