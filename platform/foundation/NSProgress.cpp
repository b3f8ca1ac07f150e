/*
 * Holds two unit counts behind one mutex, so the fraction is computed from both under a single
 * lock.
 */
#include "NSProgress.h"

std::shared_ptr<NSProgress> NSProgress::progressWithTotalUnitCount(std::int64_t unitCount)
{
    return std::make_shared<NSProgress>(unitCount);
}

std::int64_t NSProgress::totalUnitCount() const
{
    std::lock_guard lock(m_mutex);
    return m_total;
}

void NSProgress::setTotalUnitCount(std::int64_t count)
{
    std::lock_guard lock(m_mutex);
    m_total = count;
}

std::int64_t NSProgress::completedUnitCount() const
{
    std::lock_guard lock(m_mutex);
    return m_completed;
}

void NSProgress::setCompletedUnitCount(std::int64_t count)
{
    std::lock_guard lock(m_mutex);
    m_completed = count;
}

double NSProgress::fractionCompleted() const
{
    std::lock_guard lock(m_mutex);
    // Completed 3 of 4 gives 0.75; nothing clamps the result, so 5 of 4 gives 1.25.
    return m_total > 0 ? static_cast<double>(m_completed) / static_cast<double>(m_total) : 0.0;
}
