#pragma once

#include <utility>
#include <vector>

// A cost spread over priority levels and compared level by level from the highest, so that
// no amount of violation at a lower priority outweighs any at a higher one.
class LexicographicWeight {
public:
    LexicographicWeight() = default;
    static LexicographicWeight unit(float level) { return LexicographicWeight(level, 1.0); }
    // A cost of that value at one level: close values settle ties within the level.
    static LexicographicWeight at(float level, double value) { return LexicographicWeight(level, value); }

    bool isZero() const { return m_parts.empty(); }
    // -1, 0 or 1 by the highest level that is not zero.
    int sign() const;
    static int compare(const LexicographicWeight& a, const LexicographicWeight& b);

    // this += other * factor
    void addScaled(const LexicographicWeight& other, double factor);
    LexicographicWeight scaled(double factor) const;

private:
    LexicographicWeight(float level, double value) : m_parts { { level, value } } {}

    // (level, value), highest level first, no zero values.
    std::vector<std::pair<float, double>> m_parts;
};
