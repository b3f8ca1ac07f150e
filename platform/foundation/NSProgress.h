#pragma once

#include "runtime/NSObject.h"

#include <cstdint>
#include <memory>
#include <mutex>

// How much of a task is done, in units of work. Any thread may report; readers see a
// consistent pair of counts.
class NSProgress : public NSObject {
public:
    static std::shared_ptr<NSProgress> progressWithTotalUnitCount(std::int64_t unitCount);
    explicit NSProgress(std::int64_t totalUnitCount = 0) : m_total(totalUnitCount) { }

    std::int64_t totalUnitCount() const;
    void setTotalUnitCount(std::int64_t count);
    std::int64_t completedUnitCount() const;
    void setCompletedUnitCount(std::int64_t count);
    // completed / total, 0 while the total is not positive.
    double fractionCompleted() const;

private:
    mutable std::mutex m_mutex;
    std::int64_t m_total;
    std::int64_t m_completed { 0 };
};
