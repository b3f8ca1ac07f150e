#pragma once

#include <cstdint>

// Activity totals of one period of a day.
struct JXDayContentData {
    int step { 0 };
    double calories { 0 };
    unsigned distance { 0 };
    std::int64_t utc { 0 }; // seconds since 1970
};
