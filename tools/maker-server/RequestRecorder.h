#pragma once

#include <nlohmann/json.hpp>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

// Keeps one JSON object per served request, in arrival order, and appends each as a line to
// a file when one is given. Safe from any thread.
class RequestRecorder {
public:
    // Bodies longer than this are cut; "bodySize" keeps the full length.
    static constexpr std::size_t kMaxBodyText = 1 << 20;
    // A long-running server keeps this many in memory; the record file keeps them all.
    static constexpr std::size_t kMaxEntries = 100000;

    explicit RequestRecorder(const std::string& filePath = {});

    void record(const nlohmann::json& entry);
    std::vector<nlohmann::json> entries() const;
    std::vector<nlohmann::json> entries(const std::string& requestName) const;
    std::string jsonLines() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<nlohmann::json> m_entries;
    std::ofstream m_file;
};
