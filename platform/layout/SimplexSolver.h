#pragma once

#include "layout/LexicographicWeight.h"
#include "layout/LinearRow.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Incremental linear constraint solver (the Cassowary dual simplex method). Constraints read
// "sum of terms + constant  relation  0"; priority 1000 is required, lower priorities are
// satisfied as well as possible, each level strictly before the levels below it. Adding,
// removing and changing the constant of one constraint reuse the current solution.
class SimplexSolver {
public:
    using Variable = std::uint32_t;
    using ConstraintId = std::uint32_t;
    enum class Relation { LessThanOrEqual, Equal, GreaterThanOrEqual };
    struct Term {
        Variable variable;
        double coefficient;
    };
    static constexpr float kRequired = 1000;

    Variable addVariable();
    // Only once no constraint mentions the variable any more.
    void removeVariable(Variable variable);
    double value(Variable variable) const;

    // Empty when a required constraint conflicts with the required ones already there (or
    // a number is not finite); the solver is then unchanged. strength weighs a non-required
    // constraint against others of its priority: slightly above 1 makes it win their ties, so
    // that an even trade between the two is never settled by the order of insertion.
    std::optional<ConstraintId> addConstraint(std::span<const Term> terms, double constant, Relation relation, float priority,
        double strength = 1);
    bool removeConstraint(ConstraintId constraint);
    // False, with the old constant kept, when the new one makes required constraints conflict.
    bool changeConstant(ConstraintId constraint, double constant);
    bool hasConstraint(ConstraintId constraint) const { return m_constraints.contains(constraint); }

    // An edit variable is held at the value last suggested, at its (non-required) priority.
    bool addEditVariable(Variable variable, float priority);
    bool removeEditVariable(Variable variable);
    bool suggestValue(Variable variable, double value);
    bool hasEditVariable(Variable variable) const { return m_edits.contains(variable); }

private:
    using Symbol = LinearRow::Symbol;
    enum class Kind : std::uint8_t { External, Slack, Error, Dummy };
    struct Tag {
        Symbol marker { 0 };
        Symbol other { 0 };
    };
    struct Constraint {
        std::vector<Term> terms;
        double constant;
        Relation relation;
        float priority;
        double strength;
        Tag tag;
    };
    static LexicographicWeight errorWeight(const Constraint& constraint)
    {
        return LexicographicWeight::at(constraint.priority, constraint.strength);
    }
    struct Objective {
        LexicographicWeight constant;
        std::map<Symbol, LexicographicWeight> terms;
        void insert(Symbol symbol, const LexicographicWeight& weight);
        void insert(const LinearRow& row, const LexicographicWeight& weight);
        void substitute(Symbol symbol, const LinearRow& row);
    };

    Symbol newSymbol(Kind kind);
    void freeSymbol(Symbol symbol);
    bool isRestricted(Symbol symbol) const { return m_kinds[symbol] != Kind::External; }
    bool isPivotable(Symbol symbol) const { return m_kinds[symbol] == Kind::Slack || m_kinds[symbol] == Kind::Error; }

    std::optional<Tag> insertConstraint(const Constraint& constraint);
    void eraseConstraint(const Constraint& constraint);
    Symbol chooseSubject(const LinearRow& row, const Tag& tag) const;
    bool allDummies(const LinearRow& row) const;
    bool addWithArtificialVariable(const LinearRow& row);
    void removeSymbolEverywhere(Symbol symbol);
    void removeTagSymbols(const Tag& tag);
    std::optional<Symbol> leavingRowForMarker(Symbol marker) const;

    void addRow(Symbol basic, LinearRow row);
    LinearRow takeRow(Symbol basic);
    void unlinkColumn(Symbol symbol, Symbol basic);
    void pivot(Symbol leaving, Symbol entering);
    void substitute(Symbol symbol, const LinearRow& row);
    bool optimize(Objective& objective);
    bool dualOptimize();
    bool shiftConstant(const Constraint& constraint, double delta);
    void collectInfeasibleRows();

    std::vector<Kind> m_kinds { Kind::Dummy }; // symbol 0 is "none"
    std::vector<Symbol> m_freeSymbols;
    std::unordered_map<Symbol, LinearRow> m_rows;
    // For each symbol, the basic symbols whose rows hold it: substitutions touch only those.
    std::unordered_map<Symbol, std::unordered_set<Symbol>> m_columns;
    Objective m_objective;
    Objective* m_artificial { nullptr };
    std::vector<Symbol> m_infeasibleRows;
    std::unordered_map<ConstraintId, Constraint> m_constraints;
    ConstraintId m_nextConstraintId { 1 };
    std::unordered_map<Variable, ConstraintId> m_edits;
};
