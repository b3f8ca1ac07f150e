/*
 * Does the arithmetic on costs kept as (level, value) pairs from the highest level down. addScaled
 * merges two such lists into a new one and drops what cancels, and compare and scaled are both
 * built on it.
 */
#include "layout/LexicographicWeight.h"

#include <cmath>

namespace {
constexpr double kWeightEpsilon = 1e-9;
}

int LexicographicWeight::sign() const
{
    // The first part decides, so 2 at level 1000 with -50 at level 250 gives 1.
    for (const auto& part : m_parts) {
        if (part.second > kWeightEpsilon)
            return 1;
        if (part.second < -kWeightEpsilon)
            return -1;
    }
    return 0;
}

int LexicographicWeight::compare(const LexicographicWeight& a, const LexicographicWeight& b)
{
    LexicographicWeight difference = a;
    difference.addScaled(b, -1);
    return difference.sign();
}

void LexicographicWeight::addScaled(const LexicographicWeight& other, double factor)
{
    if (other.m_parts.empty() || factor == 0)
        return;
    std::vector<std::pair<float, double>> merged;
    merged.reserve(m_parts.size() + other.m_parts.size());
    auto mine = m_parts.begin();
    auto theirs = other.m_parts.begin();
    // Dropping cancelled levels is what lets isZero test for an empty list: 3 plus 1.5 * -2 leaves
    // no entry.
    auto keep = [&](float level, double value) {
        if (std::abs(value) > kWeightEpsilon)
            merged.emplace_back(level, value);
    };
    while (mine != m_parts.end() || theirs != other.m_parts.end()) {
        if (theirs == other.m_parts.end() || (mine != m_parts.end() && mine->first > theirs->first)) {
            keep(mine->first, mine->second);
            ++mine;
        } else if (mine == m_parts.end() || theirs->first > mine->first) {
            keep(theirs->first, theirs->second * factor);
            ++theirs;
        } else {
            keep(mine->first, mine->second + theirs->second * factor);
            ++mine;
            ++theirs;
        }
    }
    // The result is built apart from both inputs, so other may be this same object.
    m_parts = std::move(merged);
}

LexicographicWeight LexicographicWeight::scaled(double factor) const
{
    LexicographicWeight result;
    result.addScaled(*this, factor);
    return result;
}
