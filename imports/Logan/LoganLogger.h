#pragma once

#include "LoganChunkCodec.h"
#include "LoganFile.h"

#include "dispatch/DispatchQueue.h"
#include "foundation/Data.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

// The engine behind the Logan calls: one encrypted file per day in the app's caches, written
// on a serial background queue. A burst of lines becomes one chunk, written as soon as the
// queue has taken the burst in, so a crash loses at most what was still queued or being
// written. A day whose file would grow beyond the maximum size takes no more lines.
class LoganLogger {
public:
    static LoganLogger& shared();

    // False (and nothing is logged) when the key or IV is not 16 bytes or the size is 0.
    bool setUp(const Data& key, const Data& iv, std::uint64_t maxFileSize);
    void log(int level, std::string text);
    void setEchoesToConsole(bool echoes) { m_echoesToConsole = echoes; }
    // Waits until every line logged before the call is on disk.
    void flush();
    // Day ("yyyy-MM-dd") to file size, as on disk now.
    std::map<std::string, std::uint64_t> filesInfo() const;
    // On the logging queue, after the lines logged before the call are written: the bytes of
    // that day's file, or nullopt when there is none.
    void readFile(std::string date, std::function<void(std::optional<Data>)> handler);

    std::filesystem::path directory() const;
    // Chunks are cut when a burst reaches this many bytes of lines.
    static constexpr std::size_t kChunkLimit = 64 * 1024;

private:
    LoganLogger();

    struct Line {
        std::string day;
        std::string json;
        std::string echo;
    };
    void take(Line line);
    void writePending();
    LoganFile* fileForDay(const std::string& day);

    dispatch_queue_t m_queue;
    std::atomic<bool> m_echoesToConsole { false };

    // Owned by the queue.
    std::optional<LoganChunkCodec> m_codec;
    std::uint64_t m_maxFileSize { 0 };
    std::string m_pendingDay;
    std::string m_pending;
    bool m_writeScheduled { false };
    std::unique_ptr<LoganFile> m_file;
    std::string m_fileDay;
    std::set<std::string> m_fullDays;
};
