#pragma once

#include <string>

// One row of the measurement queue.
struct jxReceiveDataSqliteModel {
    std::string dataId;
    std::string userId;
    std::string data; // the record's JSON text
    long sync { 0 }; // 0 waiting, 1 taken by an upload in flight
    unsigned long dataType { 0 };

    bool operator==(const jxReceiveDataSqliteModel&) const = default;
};
