/*
 * Reads back today's Logan file so that a test can check what was logged. The records are flushed,
 * decoded chunk by chunk and parsed as one JSON value per line; the second function keeps just
 * their texts.
 */
#pragma once

#include "Logan/Logan.h"
#include "Logan/LoganChunkCodec.h"
#include "Logan/LoganFile.h"
#include "QVDeviceManager/Utils/JXLoganManager.h"

#include "foundation/Value.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// The records ({"content", "level", ...}) of today's log file, after what was logged is written.
inline std::vector<Value> todaysLogRecords()
{
    loganFlush();
    std::vector<Value> records;
    // QV_HOME must be set, since a path cannot be built from the null that getenv returns
    // otherwise.
    auto path = std::filesystem::path(std::getenv("QV_HOME")) / "Library" / "Caches" / "LoganLogs" / JXLoganManager::getCurrentDate();
    auto codec = LoganChunkCodec::make(JXLoganManager::kLogKey, JXLoganManager::kLogKey);
    auto contents = LoganFile::read(path);
    if (!codec || !contents)
        return records;
    for (const std::string& chunk : contents->chunks) {
        // A chunk that does not open counts as empty text, and lines that are not JSON are
        // skipped.
        auto lines = codec->open(chunk);
        std::istringstream stream(lines.value_or(""));
        for (std::string line; std::getline(stream, line);) {
            if (auto record = parseJSON(line))
                records.push_back(*record);
        }
    }
    return records;
}

inline std::vector<std::string> todaysLogContents()
{
    std::vector<std::string> texts;
    for (const Value& record : todaysLogRecords())
        texts.push_back(stringValue(valueForKey(record, "content")));
    return texts;
}
