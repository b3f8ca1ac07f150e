#pragma once

#include <string>
#include <string_view>

// One row of the measurement queue.
struct jxReceiveDataSqliteModel {
    std::string dataId;
    std::string userId;
    std::string data; // the record's JSON text
    long sync { 0 }; // 0 waiting, 1 taken by an upload in flight
    unsigned long dataType { 0 };

    bool operator==(const jxReceiveDataSqliteModel&) const = default;
};

// A row to write whose texts the caller keeps until the write returns.
struct jxReceiveDataSqliteRow {
    std::string_view dataId;
    std::string_view userId;
    std::string_view data;
    long sync { 0 };
    unsigned long dataType { 0 };
};
