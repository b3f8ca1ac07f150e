/*
 * Collects log lines from any thread and writes them in batches to the day's file. log() formats a
 * line on the calling thread, puts it in a waiting list and schedules at most one write for the
 * batch; writeWaiting() takes the whole list, groups it by day and passes the groups to
 * writeChunk() to be sealed and appended. One mutex guards the list and is held briefly, the other
 * guards the codec, the file and the full days during slow disk work. Where both are needed, the
 * write mutex is taken first.
 */
#include "LoganLogger.h"

#include "dispatch/ProcessExit.h"
#include "dispatch/RunLoop.h"
#include "foundation/FilePermissions.h"
#include "foundation/NSDate.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <openssl/crypto.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr const char* kDirectoryName = "LoganLogs";

std::tm localTime(double seconds)
{
    // Rounding down rather than towards zero puts times before 1970 in the right second: -0.5
    // becomes -1, not 0.
    std::time_t whole = static_cast<std::time_t>(std::floor(seconds));
    std::tm parts {};
    localtime_r(&whole, &parts);
    return parts;
}

std::string formatTime(const std::tm& parts, const char* format)
{
    char buffer[64];
    std::size_t length = std::strftime(buffer, sizeof buffer, format, &parts);
    return std::string(buffer, length);
}

std::string currentThreadName()
{
    if (RunLoop::isMainThread())
        return "main";
    char name[64] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
        return {};
    return name;
}

// Checks the shape only, so 9999-99-99 passes. Path separators and dots do not, which keeps
// readFile() to names directly inside the log folder.
bool isDayName(const std::string& name)
{
    if (name.size() != 10 || name[4] != '-' || name[7] != '-')
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i != 4 && i != 7 && (name[i] < '0' || name[i] > '9'))
            return false;
    }
    return true;
}

}

LoganLogger& LoganLogger::shared()
{
    // Never deleted, so threads that still log during exit, and the exit handlers themselves, find
    // a live object.
    static LoganLogger* s_shared = new LoganLogger;
    return *s_shared;
}

LoganLogger::LoganLogger()
    : m_queue(dispatch_queue_create("logan"))
{
    // Lines logged just before the process ends reach the file.
    ProcessExit::addFlushingStep([this] { flush(); });
    // A host that calls exit() skips the orderly end. The waiting lines are written, and the
    // log closed, before OpenSSL is cleaned up, whichever of the two exit handlers comes first:
    // OpenSSL registers its own at its first real use, which may come before or after this,
    // and runs the handlers handed to it before it tears anything down.
    std::atexit([] { shared().closeForExit(); });
    OPENSSL_atexit([] { shared().closeForExit(); });
}

std::filesystem::path LoganLogger::directory() const
{
    return std::filesystem::path(NSSearchPathForDirectoriesInDomains(NSCachesDirectory).front()) / kDirectoryName;
}

bool LoganLogger::setUp(const Data& key, const Data& iv, std::uint64_t maxFileSize)
{
    // The codec is built before anything is touched, so bad arguments leave the earlier settings
    // working.
    std::optional<LoganChunkCodec> codec = LoganChunkCodec::make(key.view(), iv.view());
    if (!codec || maxFileSize == 0) {
        std::fprintf(stderr, "logan: a 16-byte key and IV and a maximum file size are needed; logging is off\n");
        return false;
    }
    std::lock_guard lock(m_writeMutex);
    writeWaiting();
    m_codec = std::move(codec);
    m_maxFileSize = maxFileSize;
    // The new limit may be larger, so days marked full get another chance.
    m_fullDays.clear();
    return true;
}

void LoganLogger::log(int level, std::string text)
{
    double now = NSDate::date().timeIntervalSince1970();
    std::tm parts = localTime(now);
    auto milliseconds = static_cast<long long>(std::llround(now * 1000));
    // The record is made here and not on the queue because the thread's name and id have to be the
    // caller's.
    Value record {
        { "content", text },
        { "level", level },
        { "time", milliseconds },
        { "threadName", currentThreadName() },
        { "threadId", static_cast<long long>(::syscall(SYS_gettid)) },
        { "isMainThread", RunLoop::isMainThread() },
    };
    Line line;
    line.day = formatTime(parts, "%Y-%m-%d");
    line.json = toJSONString(record);
    if (m_echoesToConsole) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03lld", milliseconds % 1000);
        line.echo = formatTime(parts, "%Y-%m-%d %H:%M:%S") + fraction + " [" + std::to_string(level) + "] " + text;
    }
    {
        std::lock_guard lock(m_waitingMutex);
        m_waiting.push_back(std::move(line));
        // A write that is already scheduled will take this line along.
        if (m_writeScheduled)
            return;
        m_writeScheduled = true;
    }
    // Lines logged until the queue gets to the write join the same chunk.
    m_queue->async([this] {
        std::lock_guard lock(m_writeMutex);
        writeWaiting();
    });
}

void LoganLogger::writeWaiting()
{
    // The list is swapped out under its own lock, so threads that log do not wait for the disk.
    // Clearing the flag in the same step means a line is either in this batch or schedules the
    // next write. After a flush the block queued earlier may find an empty list, which does
    // nothing.
    std::vector<Line> lines;
    {
        std::lock_guard lock(m_waitingMutex);
        lines.swap(m_waiting);
        m_writeScheduled = false;
    }
    std::string day;
    std::string chunk;
    for (Line& line : lines) {
        // The echo comes before the checks below, so it also appears when no file is being
        // written.
        if (!line.echo.empty())
            std::fprintf(stderr, "%s\n", line.echo.c_str());
        // Lines taken while there is no codec are dropped, not kept for a later set-up.
        if (m_closed || !m_codec || m_fullDays.contains(line.day))
            continue;
        // A chunk belongs to one day's file, so a batch that crosses midnight is cut at the change
        // of day.
        if (!chunk.empty() && line.day != day) {
            writeChunk(day, chunk);
            chunk.clear();
        }
        day = std::move(line.day);
        chunk += line.json;
        chunk += '\n';
        // The limit is tested after the line is added, so no line is split and a chunk may run
        // over: 65000 bytes plus a line of 1000 makes 66000, above 65536, and is written at once.
        if (chunk.size() >= kChunkLimit) {
            writeChunk(day, chunk);
            chunk.clear();
        }
    }
    if (!chunk.empty())
        writeChunk(day, chunk);
}

void LoganLogger::writeChunk(const std::string& day, const std::string& lines)
{
    if (m_fullDays.contains(day))
        return;
    LoganFile* file = fileForDay(day);
    if (!file)
        return;
    std::optional<std::string> chunk = m_codec->seal(lines);
    if (!chunk)
        return;
    // With a maximum of 1000 and a file of 900, a chunk of 96 bytes makes a frame of 100 and just
    // fits; one of 97 does not. The day is then closed even to smaller chunks, so its log ends at
    // one point instead of having gaps.
    if (file->size() + LoganFile::frameSize(*chunk) > m_maxFileSize) {
        m_fullDays.insert(day);
        return;
    }
    if (!file->append(*chunk))
        std::fprintf(stderr, "logan: cannot write %s\n", file->path().c_str());
}

// The pointer belongs to m_file and holds until another day is asked for. A file that cannot be
// opened does not mark the day as full, so the next chunk tries again.
LoganFile* LoganLogger::fileForDay(const std::string& day)
{
    if (m_file && m_fileDay == day)
        return m_file.get();
    m_file.reset();
    FilePermissions::createFolder(directory().string());
    FilePermissions::restrict(directory().string());
    auto file = std::make_unique<LoganFile>(directory() / day);
    if (!file->openForAppend()) {
        std::fprintf(stderr, "logan: cannot open %s\n", file->path().c_str());
        return nullptr;
    }
    if (file->size() >= m_maxFileSize) {
        m_fullDays.insert(day);
        return nullptr;
    }
    m_file = std::move(file);
    m_fileDay = day;
    return m_file.get();
}

// The calling thread writes the lines itself, after waiting for any write in progress. It must not
// hold m_writeMutex already, since that mutex is not recursive.
void LoganLogger::flush()
{
    std::lock_guard lock(m_writeMutex);
    writeWaiting();
}

void LoganLogger::closeForExit()
{
    std::lock_guard lock(m_writeMutex);
    // Both exit handlers lead here; the second finds the log closed. The waiting lines go first
    // because writeWaiting() drops lines once m_closed is set.
    if (m_closed)
        return;
    writeWaiting();
    m_closed = true;
    m_file.reset();
}

std::map<std::string, std::uint64_t> LoganLogger::filesInfo() const
{
    std::map<std::string, std::uint64_t> files;
    std::error_code error;
    // With the error code passed in, a folder that does not exist yet gives an empty map instead
    // of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(directory(), error)) {
        std::string name = entry.path().filename().string();
        if (!isDayName(name))
            continue;
        std::uint64_t size = entry.file_size(error);
        if (!error)
            files[name] = size;
    }
    return files;
}

// The handler runs on the logging queue, so a slow one delays the writes queued behind it.
void LoganLogger::readFile(std::string date, std::function<void(std::optional<Data>)> handler)
{
    m_queue->async([this, date = std::move(date), handler = std::move(handler)] {
        flush();
        if (!isDayName(date)) {
            handler(std::nullopt);
            return;
        }
        handler(Data::dataWithContentsOfFile((directory() / date).string()));
    });
}
