/*
 * Shared by the Logan tests: the key and IV they log with, and a reader that turns a log file back
 * into JSON records. It goes through the frames, opens each chunk and parses it line by line.
 */
#pragma once

#include "Logan/LoganChunkCodec.h"
#include "Logan/LoganFile.h"

#include "foundation/Value.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Key and IV have sixteen characters each, the length the codec insists on.
inline constexpr const char* kLoganTestKey = "0123456789012345";
inline constexpr const char* kLoganTestIV = "5432109876543210";

struct DecodedLog {
    std::vector<Value> records;
    std::uint64_t unfinishedBytes { 0 };
    // Turns false for an unreadable file, a chunk that does not open or a line that is not JSON.
    bool allChunksOpened { true };

    std::vector<std::string> contents() const
    {
        std::vector<std::string> texts;
        for (const Value& record : records)
            texts.push_back(stringValue(valueForKey(record, "content")));
        return texts;
    }
};

// Every record of a log file, decoded with the test key.
inline DecodedLog decodeLog(const std::filesystem::path& path)
{
    DecodedLog decoded;
    auto codec = LoganChunkCodec::make(kLoganTestKey, kLoganTestIV);
    auto contents = LoganFile::read(path);
    if (!codec || !contents) {
        decoded.allChunksOpened = false;
        return decoded;
    }
    decoded.unfinishedBytes = contents->unfinishedBytes;
    for (const std::string& chunk : contents->chunks) {
        auto lines = codec->open(chunk);
        if (!lines) {
            // A bad chunk is noted and skipped, so the records of later chunks are still returned.
            decoded.allChunksOpened = false;
            continue;
        }
        std::istringstream stream(*lines);
        for (std::string line; std::getline(stream, line);) {
            auto record = parseJSON(line);
            if (record)
                decoded.records.push_back(*record);
            else
                decoded.allChunksOpened = false;
        }
    }
    return decoded;
}
