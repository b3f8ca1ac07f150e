/*
 * Sends each log line to the installed sink, or to stderr when there is none.
 */
#include "QVNetwork/QVNetworkLog.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex s_mutex;
QVNetworkLog::Sink s_sink;

} // namespace

void QVNetworkLog::write(const std::string& line)
{
    Sink sink;
    {
        std::lock_guard lock(s_mutex);
        // Copied so the sink runs unlocked and may itself log or replace the sink.
        sink = s_sink;
    }
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void QVNetworkLog::setSink(Sink sink)
{
    std::lock_guard lock(s_mutex);
    s_sink = std::move(sink);
}
