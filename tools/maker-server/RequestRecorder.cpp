/*
 * Collects request entries in memory and, when a path was given, as lines in a file. One mutex
 * guards both, so they receive entries in the same order and readers get consistent copies.
 * Trimming and clear() touch memory only.
 */
#include "maker-server/RequestRecorder.h"

namespace {

std::string line(const nlohmann::json& entry)
{
    // Invalid UTF-8 is replaced, where dump() would throw by default.
    return entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

RequestRecorder::RequestRecorder(const std::string& filePath)
{
    if (!filePath.empty())
        m_file.open(filePath, std::ios::app);
}

void RequestRecorder::record(const nlohmann::json& entry)
{
    std::lock_guard lock(m_mutex);
    // Dropping the 10000 oldest at once avoids shifting the whole vector on every later call.
    if (m_entries.size() >= kMaxEntries)
        m_entries.erase(m_entries.begin(), m_entries.begin() + kMaxEntries / 10);
    m_entries.push_back(entry);
    if (m_file.is_open())
        m_file << line(entry) << '\n' << std::flush;
}

std::vector<nlohmann::json> RequestRecorder::entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<nlohmann::json> RequestRecorder::entries(const std::string& requestName) const
{
    std::lock_guard lock(m_mutex);
    std::vector<nlohmann::json> matching;
    for (auto& entry : m_entries) {
        if (entry.value("name", "") == requestName)
            matching.push_back(entry);
    }
    return matching;
}

std::string RequestRecorder::jsonLines() const
{
    std::lock_guard lock(m_mutex);
    std::string text;
    for (auto& entry : m_entries)
        text += line(entry) + '\n';
    return text;
}

void RequestRecorder::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}
