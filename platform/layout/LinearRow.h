#pragma once

#include <cstdint>
#include <vector>

// constant + sum of coefficient * symbol, terms kept sorted by symbol.
class LinearRow {
public:
    using Symbol = std::uint32_t;
    struct Term {
        Symbol symbol;
        double coefficient;
    };

    explicit LinearRow(double constant = 0) : m_constant(constant) {}

    double constant() const { return m_constant; }
    void addToConstant(double value) { m_constant += value; }
    const std::vector<Term>& terms() const { return m_terms; }
    double coefficientFor(Symbol symbol) const;
    bool contains(Symbol symbol) const { return coefficientFor(symbol) != 0; }

    // Adds coefficient * symbol; a term that cancels out is dropped.
    void insert(Symbol symbol, double coefficient);
    // this += other * factor
    void insert(const LinearRow& other, double factor = 1);
    void remove(Symbol symbol);
    void reverseSign();

    // Read as 0 = row, rewrites the row as symbol = row (symbol must be present).
    void solveFor(Symbol symbol);
    // Read as lhs = row, rewrites the row as rhs = row.
    void solveFor(Symbol lhs, Symbol rhs);
    // Replaces symbol by row; false when symbol was absent.
    bool substitute(Symbol symbol, const LinearRow& row);

private:
    double m_constant;
    std::vector<Term> m_terms;
};
