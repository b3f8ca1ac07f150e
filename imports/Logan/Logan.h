#pragma once

#include "LoganUploader.h"

#include "foundation/Data.h"
#include "foundation/NSError.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// The log library's calls. Lines go to an encrypted file per day in the app's caches; see
// LoganLogger for the file format and its guarantees.

// key and iv: 16 bytes each. maxFileSize: the largest a day's file may grow.
bool loganInit(const Data& key, const Data& iv, std::uint64_t maxFileSize);
// Returns at once; the line is written on a background queue.
void logan(int level, const std::string& text);
// Also print every logged line on the console.
void loganUseASL(bool enabled);
// Waits until every line logged so far is on disk.
void loganFlush();
// Day ("yyyy-MM-dd") to the size of its file in bytes.
std::map<std::string, std::uint64_t> loganAllFilesInfo();
// Sends the file of the day date ("yyyy-MM-dd") to the log host at url (see LoganUploader).
// The completion runs on the main queue with the error, or null once the host has stored it.
void loganUpload(const std::string& url, const std::string& date, const std::string& appId, const std::string& unionId,
    const std::string& deviceId, std::function<void(std::shared_ptr<NSError> error)> completion);
