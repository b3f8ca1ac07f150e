/*
 * Holds a linear expression as a constant and a list of terms sorted by symbol, and rewrites it
 * for the solver. Lookups use binary search and the row-with-row insert merges the two lists in
 * one pass, so both depend on that order. solveFor and substitute are built from the same few
 * steps: read a coefficient, remove its term, then scale or add.
 */
#include "layout/LinearRow.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCoefficientEpsilon = 1e-9;

bool negligible(double value) { return std::abs(value) < kCoefficientEpsilon; }

} // namespace

double LinearRow::coefficientFor(Symbol symbol) const
{
    auto it = std::lower_bound(m_terms.begin(), m_terms.end(), symbol, [](const Term& term, Symbol s) { return term.symbol < s; });
    return it != m_terms.end() && it->symbol == symbol ? it->coefficient : 0;
}

void LinearRow::insert(Symbol symbol, double coefficient)
{
    auto it = std::lower_bound(m_terms.begin(), m_terms.end(), symbol, [](const Term& term, Symbol s) { return term.symbol < s; });
    if (it != m_terms.end() && it->symbol == symbol) {
        it->coefficient += coefficient;
        // Dropping a cancelled term is what lets contains treat a zero coefficient as absence.
        if (negligible(it->coefficient))
            m_terms.erase(it);
    } else if (!negligible(coefficient)) {
        m_terms.insert(it, { symbol, coefficient });
    }
}

void LinearRow::insert(const LinearRow& other, double factor)
{
    // The constant is added before the early return, since a row without terms can still carry
    // one.
    m_constant += other.m_constant * factor;
    if (other.m_terms.empty())
        return;
    std::vector<Term> merged;
    merged.reserve(m_terms.size() + other.m_terms.size());
    auto mine = m_terms.begin();
    auto theirs = other.m_terms.begin();
    auto keep = [&](Symbol symbol, double coefficient) {
        if (!negligible(coefficient))
            merged.push_back({ symbol, coefficient });
    };
    while (mine != m_terms.end() || theirs != other.m_terms.end()) {
        if (theirs == other.m_terms.end() || (mine != m_terms.end() && mine->symbol < theirs->symbol)) {
            // Terms found only in this row are copied unchanged, as they were checked when they
            // came in.
            merged.push_back(*mine);
            ++mine;
        } else if (mine == m_terms.end() || theirs->symbol < mine->symbol) {
            keep(theirs->symbol, theirs->coefficient * factor);
            ++theirs;
        } else {
            keep(mine->symbol, mine->coefficient + theirs->coefficient * factor);
            ++mine;
            ++theirs;
        }
    }
    m_terms = std::move(merged);
}

void LinearRow::remove(Symbol symbol)
{
    auto it = std::lower_bound(m_terms.begin(), m_terms.end(), symbol, [](const Term& term, Symbol s) { return term.symbol < s; });
    if (it != m_terms.end() && it->symbol == symbol)
        m_terms.erase(it);
}

void LinearRow::reverseSign()
{
    m_constant = -m_constant;
    for (Term& term : m_terms)
        term.coefficient = -term.coefficient;
}

void LinearRow::solveFor(Symbol symbol)
{
    // The coefficient is read before its term is removed. For 0 = 6 + 2x - 3y solved for x it is
    // 2, the factor is -0.5, and the row becomes x = -3 + 1.5y.
    double coefficient = coefficientFor(symbol);
    remove(symbol);
    double factor = -1.0 / coefficient;
    m_constant *= factor;
    for (Term& term : m_terms)
        term.coefficient *= factor;
}

void LinearRow::solveFor(Symbol lhs, Symbol rhs)
{
    // Moving lhs to the right side turns lhs = row into 0 = row - lhs, the form that the other
    // overload expects. So s = 10 - 2x solved for x gives x = 5 - 0.5s.
    insert(lhs, -1.0);
    solveFor(rhs);
}

bool LinearRow::substitute(Symbol symbol, const LinearRow& row)
{
    double coefficient = coefficientFor(symbol);
    if (coefficient == 0)
        return false;
    // The term goes before the row is added, or the old coefficient would stay beside its
    // replacement. With 3x + 1 and x = 2 + y the result is 7 + 3y.
    remove(symbol);
    insert(row, coefficient);
    return true;
}
