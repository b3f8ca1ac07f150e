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
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The engine behind the Logan calls: one encrypted file per day in the app's caches, written
// on a serial background queue. A burst of lines becomes one chunk, written as soon as the
// queue takes the burst in, so a crash loses at most what was still waiting or being written.
// A day whose file would grow beyond the maximum size takes no more lines. The lines still
// waiting when the process ends are written by the orderly end, or by exit() for a host that
// calls it, and nothing is written after that.
class LoganLogger {
public:
    static LoganLogger& shared();

    // False (and nothing is logged) when the key or IV is not 16 bytes or the size is 0. Lines
    // logged before the call are written under the earlier settings.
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
    // Write the waiting lines; m_writeMutex is held.
    void writeWaiting();
    void writeChunk(const std::string& day, const std::string& lines);
    LoganFile* fileForDay(const std::string& day);
    // From exit(), once: the waiting lines are written while OpenSSL is still there, then no
    // more. The seal uses the cipher fetched at set-up, so nothing is looked up meanwhile.
    void closeForExit();

    dispatch_queue_t m_queue;
    std::atomic<bool> m_echoesToConsole { false };

    std::mutex m_waitingMutex;
    std::vector<Line> m_waiting;
    bool m_writeScheduled { false };

    // Held by whoever writes: the queue, a flush, the end of the process.
    std::mutex m_writeMutex;
    std::optional<LoganChunkCodec> m_codec;
    std::uint64_t m_maxFileSize { 0 };
    std::unique_ptr<LoganFile> m_file;
    std::string m_fileDay;
    std::set<std::string> m_fullDays;
    bool m_closed { false };
};
