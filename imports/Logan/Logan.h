#pragma once

#include "foundation/Data.h"

#include <cstdint>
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
