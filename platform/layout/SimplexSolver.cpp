/*
 * Keeps a set of linear constraints solved with the incremental simplex method. Each row in m_rows
 * expresses a basic symbol through parametric ones, which stand at 0, and m_columns lists the rows
 * that mention a parametric symbol, so the two must change together. addConstraint turns a
 * constraint into a row, and optimize then pivots to bring down m_objective, the weighted sum of
 * errors. changeConstant normally just shifts constants and lets dualOptimize work off the rows
 * queued in m_infeasibleRows. Symbol 0 stands for no symbol throughout.
 */
#include "layout/SimplexSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kEpsilon = 1e-9;

bool nearZero(double value) { return std::abs(value) < kEpsilon; }

} // namespace

void SimplexSolver::Objective::insert(Symbol symbol, const LexicographicWeight& weight)
{
    LexicographicWeight& term = terms[symbol];
    term.addScaled(weight, 1);
    // A cost that cancels is erased, so a missing entry means that the symbol is free of cost.
    if (term.isZero())
        terms.erase(symbol);
}

void SimplexSolver::Objective::insert(const LinearRow& row, const LexicographicWeight& weight)
{
    // Adds weight times the row: 4 - 2x at weight w puts 4w on the constant and -2w on x.
    constant.addScaled(weight, row.constant());
    for (const auto& term : row.terms()) {
        LexicographicWeight& existing = terms[term.symbol];
        existing.addScaled(weight, term.coefficient);
        if (existing.isZero())
            terms.erase(term.symbol);
    }
}

void SimplexSolver::Objective::substitute(Symbol symbol, const LinearRow& row)
{
    auto it = terms.find(symbol);
    if (it == terms.end())
        return;
    // The weight is moved out before the erase because insert needs it after its map entry is
    // gone.
    LexicographicWeight weight = std::move(it->second);
    terms.erase(it);
    insert(row, weight);
}

SimplexSolver::Symbol SimplexSolver::newSymbol(Kind kind)
{
    // Reusing numbers keeps m_kinds from growing as constraints come and go.
    if (!m_freeSymbols.empty()) {
        Symbol symbol = m_freeSymbols.back();
        m_freeSymbols.pop_back();
        m_kinds[symbol] = kind;
        return symbol;
    }
    m_kinds.push_back(kind);
    return static_cast<Symbol>(m_kinds.size() - 1);
}

void SimplexSolver::freeSymbol(Symbol symbol)
{
    // The symbol must already be out of the rows, columns and costs, or its next user would
    // inherit what is left there.
    m_freeSymbols.push_back(symbol);
}

SimplexSolver::Variable SimplexSolver::addVariable()
{
    return newSymbol(Kind::External);
}

void SimplexSolver::removeVariable(Variable variable)
{
    if (variable == 0 || variable >= m_kinds.size() || m_kinds[variable] != Kind::External)
        return;
    // The edit constraint goes first, while the variable still exists for it.
    removeEditVariable(variable);
    removeSymbolEverywhere(variable);
    // Losing the External kind makes a second removal do nothing and makes addConstraint refuse
    // the variable until newSymbol hands the number out again.
    m_kinds[variable] = Kind::Dummy;
    freeSymbol(variable);
}

double SimplexSolver::value(Variable variable) const
{
    auto it = m_rows.find(variable);
    // A variable without a row is parametric and stands at 0. For a basic one the constant is the
    // value, because the symbols in its row are at 0.
    return it == m_rows.end() ? 0 : it->second.constant();
}

std::optional<SimplexSolver::ConstraintId> SimplexSolver::addConstraint(std::span<const Term> terms, double constant,
    Relation relation, float priority, double strength)
{
    // The constraint reads terms + constant against 0, so x >= 20 comes in as x with constant -20.
    // Bad input is refused before the rows are touched.
    if (!std::isfinite(constant) || !std::isfinite(priority) || !std::isfinite(strength) || strength <= 0)
        return std::nullopt;
    for (const Term& term : terms) {
        if (term.variable >= m_kinds.size() || m_kinds[term.variable] != Kind::External || !std::isfinite(term.coefficient))
            return std::nullopt;
    }
    // Priorities above kRequired are cut to it and count as required.
    Constraint constraint { { terms.begin(), terms.end() }, constant, relation, std::min(priority, kRequired), strength, {} };
    auto tag = insertConstraint(constraint);
    if (!tag)
        return std::nullopt;
    constraint.tag = *tag;
    ConstraintId id = m_nextConstraintId++;
    m_constraints.emplace(id, std::move(constraint));
    return id;
}

bool SimplexSolver::removeConstraint(ConstraintId id)
{
    auto it = m_constraints.find(id);
    if (it == m_constraints.end())
        return false;
    eraseConstraint(it->second);
    m_constraints.erase(it);
    return true;
}

bool SimplexSolver::changeConstant(ConstraintId id, double constant)
{
    auto it = m_constraints.find(id);
    if (it == m_constraints.end() || !std::isfinite(constant))
        return false;
    Constraint& constraint = it->second;
    double delta = constant - constraint.constant;
    if (delta == 0)
        return true;
    if (m_kinds[constraint.tag.marker] == Kind::Dummy && m_rows.contains(constraint.tag.marker)) {
        // A redundant equality has no room to move in its row: put it in afresh.
        eraseConstraint(constraint);
        // The change is tried on a copy, so the old constraint is still there to go back in if the
        // new constant is refused.
        Constraint changed = constraint;
        changed.constant = constant;
        if (auto tag = insertConstraint(changed)) {
            constraint = std::move(changed);
            constraint.tag = *tag;
            return true;
        }
        // The old version gets new symbols, hence the new tag. If even that fails, the entry is
        // dropped and its id is no longer known.
        if (auto tag = insertConstraint(constraint))
            constraint.tag = *tag;
        else
            m_constraints.erase(it);
        return false;
    }
    // Pivots made while optimizing also queue rows here, so leftovers are cleared before the shift
    // adds its own.
    m_infeasibleRows.clear();
    // The stored constant is updated only on success, so a later delta starts from the value that
    // the rows really hold.
    if (shiftConstant(constraint, delta) && dualOptimize()) {
        constraint.constant = constant;
        return true;
    }
    // Shifting back works even after pivots, because shiftConstant follows the marker to wherever
    // it is now. The failed run may have dropped its queue and left other rows negative, so the
    // rows are scanned afresh.
    m_infeasibleRows.clear();
    shiftConstant(constraint, -delta);
    collectInfeasibleRows();
    dualOptimize();
    return false;
}

bool SimplexSolver::addEditVariable(Variable variable, float priority)
{
    if (m_edits.contains(variable))
        return false;
    Term term { variable, 1 };
    // The edit reads variable - value = 0 and starts at the current value, so adding it does not
    // pull the variable away. The cap below kRequired gives it error symbols, which can absorb a
    // suggestion that the other constraints do not allow.
    auto id = addConstraint({ &term, 1 }, -value(variable), Relation::Equal, std::min(priority, kRequired - 1));
    if (!id)
        return false;
    m_edits.emplace(variable, *id);
    return true;
}

bool SimplexSolver::removeEditVariable(Variable variable)
{
    auto it = m_edits.find(variable);
    if (it == m_edits.end())
        return false;
    // removeConstraint takes the id from the entry, so the entry is erased afterwards.
    removeConstraint(it->second);
    m_edits.erase(it);
    return true;
}

bool SimplexSolver::suggestValue(Variable variable, double value)
{
    auto it = m_edits.find(variable);
    // The sign is turned because the edit reads variable + constant = 0: suggesting 120 sets the
    // constant to -120.
    return it != m_edits.end() && changeConstant(it->second, -value);
}

std::optional<SimplexSolver::Tag> SimplexSolver::insertConstraint(const Constraint& constraint)
{
    bool required = constraint.priority >= kRequired;
    LexicographicWeight weight = required ? LexicographicWeight() : errorWeight(constraint);

    LinearRow row(constraint.constant);
    for (const Term& term : constraint.terms) {
        // Rows may mention parametric symbols only, so a basic variable is replaced by its own row
        // times the coefficient.
        auto basic = m_rows.find(term.variable);
        if (basic != m_rows.end())
            row.insert(basic->second, term.coefficient);
        else
            row.insert(term.variable, term.coefficient);
    }

    Tag tag;
    if (constraint.relation != Relation::Equal) {
        // For x <= 50 the row is x - 50 + s = 0, so s is the room left and cannot go below 0. An
        // optional constraint also gets an error of the opposite sign: at x = 60 the error is 10
        // and s is 0.
        double slackCoefficient = constraint.relation == Relation::LessThanOrEqual ? 1 : -1;
        tag.marker = newSymbol(Kind::Slack);
        row.insert(tag.marker, slackCoefficient);
        if (!required) {
            tag.other = newSymbol(Kind::Error);
            row.insert(tag.other, -slackCoefficient);
            m_objective.insert(tag.other, weight);
        }
    } else if (required) {
        // The dummy has no cost. It marks the equality in the rows so that eraseConstraint and
        // shiftConstant can find it later.
        tag.marker = newSymbol(Kind::Dummy);
        row.insert(tag.marker, 1);
    } else {
        // Two errors cover both directions. For x = 50 the row is x - 50 - marker + other = 0, so
        // x = 60 costs 10 on the marker and x = 40 costs 10 on the other.
        tag.marker = newSymbol(Kind::Error);
        tag.other = newSymbol(Kind::Error);
        row.insert(tag.marker, -1);
        row.insert(tag.other, 1);
        m_objective.insert(tag.marker, weight);
        m_objective.insert(tag.other, weight);
    }

    // A restricted subject must come out non-negative.
    if (row.constant() < 0)
        row.reverseSign();

    Symbol subject = chooseSubject(row, tag);
    // Nothing but dummies means that the variables cancelled against required equalities. If x =
    // 10 is already required, asking for it again leaves 0 and is redundant, while x = 12 leaves 2
    // and is a contradiction.
    if (subject == 0 && allDummies(row)) {
        if (!nearZero(row.constant())) {
            removeTagSymbols(tag);
            return std::nullopt;
        }
        // The redundant equality still gets a row, with its own dummy as the basic symbol, so that
        // it can be removed or changed later.
        subject = tag.marker;
    }
    if (subject == 0) {
        // A failed attempt has already pivoted with another goal, so the real objective is
        // optimized again before returning.
        if (!addWithArtificialVariable(row)) {
            removeTagSymbols(tag);
            optimize(m_objective);
            return std::nullopt;
        }
    } else {
        // The solved row replaces the subject in the other rows before it is added, which keeps
        // basic symbols out of right sides.
        row.solveFor(subject);
        substitute(subject, row);
        addRow(subject, std::move(row));
    }
    optimize(m_objective);
    return tag;
}

void SimplexSolver::eraseConstraint(const Constraint& constraint)
{
    const Tag& tag = constraint.tag;
    if (constraint.priority < kRequired) {
        // The same weight that insertion added is taken off again, so errorWeight must still give
        // the same result for this constraint.
        LexicographicWeight weight = errorWeight(constraint).scaled(-1);
        for (Symbol error : { tag.marker, tag.other }) {
            if (error == 0 || m_kinds[error] != Kind::Error)
                continue;
            // The cost of a basic error has been spread over the symbols of its row, so it has to
            // be taken back through that row.
            auto basic = m_rows.find(error);
            if (basic != m_rows.end())
                m_objective.insert(basic->second, weight);
            else
                m_objective.insert(error, weight);
        }
    }

    // A basic marker takes the constraint with it when its row is dropped. Otherwise a row is
    // solved for the marker, substituted everywhere and not added back, which removes the marker
    // and that one row.
    if (m_rows.contains(tag.marker)) {
        takeRow(tag.marker);
    } else if (auto leaving = leavingRowForMarker(tag.marker)) {
        LinearRow row = takeRow(*leaving);
        row.solveFor(*leaving, tag.marker);
        substitute(tag.marker, row);
    }
    m_objective.terms.erase(tag.marker);
    freeSymbol(tag.marker);
    // Once the marker's row is gone the other error variable is unbound: dropping it keeps
    // the remaining constraints intact.
    if (tag.other != 0) {
        removeSymbolEverywhere(tag.other);
        freeSymbol(tag.other);
    }
    // With this constraint gone, errors of the others may be able to shrink.
    optimize(m_objective);
}

SimplexSolver::Symbol SimplexSolver::chooseSubject(const LinearRow& row, const Tag& tag) const
{
    // An external symbol is preferred, as it is the kind whose value has to be read back.
    for (const auto& term : row.terms()) {
        if (m_kinds[term.symbol] == Kind::External)
            return term.symbol;
    }
    // The row constant is not negative here, so a negative coefficient gives the symbol a value
    // that is not negative either: 0 = 8 - 2s gives s = 4.
    for (Symbol candidate : { tag.marker, tag.other }) {
        if (candidate != 0 && isPivotable(candidate) && row.coefficientFor(candidate) < 0)
            return candidate;
    }
    return 0;
}

bool SimplexSolver::allDummies(const LinearRow& row) const
{
    return std::all_of(row.terms().begin(), row.terms().end(),
        [&](const LinearRow::Term& term) { return m_kinds[term.symbol] == Kind::Dummy; });
}

bool SimplexSolver::addWithArtificialVariable(const LinearRow& row)
{
    // The artificial symbol stands for how far the row is from 0. The caller has made the constant
    // non-negative, so the symbol starts at a permitted value, and minimizing it shows whether the
    // row can reach 0.
    Symbol artificialSymbol = newSymbol(Kind::Slack);
    addRow(artificialSymbol, row);
    Objective artificial;
    artificial.insert(row, LexicographicWeight::unit(0));
    // While this is set, substitute applies each pivot to the temporary objective as well. It
    // points to a local, so it must be cleared before returning.
    m_artificial = &artificial;
    optimize(artificial);
    m_artificial = nullptr;
    bool satisfiable = artificial.constant.sign() == 0;

    // An artificial symbol that is still basic holds the new constraint in its row. Pivoting it
    // out for another symbol keeps that row; if no pivotable symbol is left, the row is dropped.
    if (m_rows.contains(artificialSymbol)) {
        LinearRow artificialRow = takeRow(artificialSymbol);
        if (satisfiable) {
            auto pivotable = std::find_if(artificialRow.terms().begin(), artificialRow.terms().end(),
                [&](const LinearRow::Term& term) { return isPivotable(term.symbol); });
            if (pivotable != artificialRow.terms().end()) {
                Symbol entering = pivotable->symbol;
                artificialRow.solveFor(artificialSymbol, entering);
                substitute(entering, artificialRow);
                addRow(entering, std::move(artificialRow));
            }
        }
    }
    removeSymbolEverywhere(artificialSymbol);
    freeSymbol(artificialSymbol);
    return satisfiable;
}

void SimplexSolver::removeSymbolEverywhere(Symbol symbol)
{
    // A basic symbol goes with its row. A parametric one stands at 0, so striking it from the rows
    // changes no constant.
    if (m_rows.contains(symbol)) {
        takeRow(symbol);
    } else if (auto column = m_columns.find(symbol); column != m_columns.end()) {
        for (Symbol basic : column->second)
            m_rows.at(basic).remove(symbol);
        m_columns.erase(column);
    }
    m_objective.terms.erase(symbol);
}

void SimplexSolver::removeTagSymbols(const Tag& tag)
{
    for (Symbol symbol : { tag.marker, tag.other }) {
        if (symbol == 0)
            continue;
        // This also removes the costs that insertConstraint put on the error symbols.
        removeSymbolEverywhere(symbol);
        freeSymbol(symbol);
    }
}

std::optional<SimplexSolver::Symbol> SimplexSolver::leavingRowForMarker(Symbol marker) const
{
    // A marker with no column occurs in no row, so there is nothing to take out.
    auto column = m_columns.find(marker);
    if (column == m_columns.end())
        return std::nullopt;
    constexpr double kNone = std::numeric_limits<double>::infinity();
    Symbol negative = 0, positive = 0, unrestricted = 0;
    double negativeRatio = kNone, positiveRatio = kNone;
    // Lowest symbol on ties, so that the outcome does not depend on hashing.
    auto better = [](double ratio, Symbol basic, double best, Symbol chosen) {
        return ratio < best - kEpsilon || (ratio <= best + kEpsilon && (chosen == 0 || basic < chosen));
    };
    for (Symbol basic : column->second) {
        const LinearRow& row = m_rows.at(basic);
        double coefficient = row.coefficientFor(marker);
        if (!isRestricted(basic)) {
            if (unrestricted == 0 || basic < unrestricted)
                unrestricted = basic;
        } else if (coefficient < 0) {
            // With a negative coefficient the row falls as the marker grows, and the smallest
            // ratio hits 0 first. For a = 6 - 2m and b = 4 - m the ratios are 3 and 4; taking a
            // puts m at 3 and leaves b at 1.
            double ratio = -row.constant() / coefficient;
            if (better(ratio, basic, negativeRatio, negative)) {
                negativeRatio = ratio;
                negative = basic;
            }
        } else {
            double ratio = row.constant() / coefficient;
            if (better(ratio, basic, positiveRatio, positive)) {
                positiveRatio = ratio;
                positive = basic;
            }
        }
    }
    // Rows that limit the marker come first because leaving through one keeps the other restricted
    // rows from going negative. An unrestricted row is the last resort.
    for (Symbol choice : { negative, positive, unrestricted }) {
        if (choice != 0)
            return choice;
    }
    return std::nullopt;
}

void SimplexSolver::addRow(Symbol basic, LinearRow row)
{
    // The columns are filled before the row is moved away.
    for (const auto& term : row.terms())
        m_columns[term.symbol].insert(basic);
    m_rows.emplace(basic, std::move(row));
}

LinearRow SimplexSolver::takeRow(Symbol basic)
{
    // The row must exist, since extract gives an empty handle otherwise. Its column entries are
    // removed too, so no column names a row that is gone.
    LinearRow row = std::move(m_rows.extract(basic).mapped());
    for (const auto& term : row.terms())
        unlinkColumn(term.symbol, basic);
    return row;
}

void SimplexSolver::unlinkColumn(Symbol symbol, Symbol basic)
{
    auto column = m_columns.find(symbol);
    // substitute also calls this for symbols that the row did not mention before, so a missing
    // column is normal.
    if (column == m_columns.end())
        return;
    column->second.erase(basic);
    // Empty columns are erased, so finding a column means that at least one row mentions the
    // symbol.
    if (column->second.empty())
        m_columns.erase(column);
}

void SimplexSolver::pivot(Symbol leaving, Symbol entering)
{
    // The row is taken out first so that substitute does not work on it. Leaving s = 10 - 2x with
    // x entering puts back x = 5 - 0.5s.
    LinearRow row = takeRow(leaving);
    row.solveFor(leaving, entering);
    substitute(entering, row);
    addRow(entering, std::move(row));
}

void SimplexSolver::substitute(Symbol symbol, const LinearRow& row)
{
    // The column is extracted because the loop changes m_columns, and because the symbol is about
    // to vanish from those rows anyway.
    if (auto column = m_columns.extract(symbol)) {
        for (Symbol basic : column.mapped()) {
            LinearRow& existing = m_rows.at(basic);
            existing.substitute(symbol, row);
            // Only the substituted row's symbols can have come or gone.
            for (const auto& term : row.terms()) {
                // Terms can cancel in the sum, so the row is asked again instead of assuming that
                // it gained the symbol.
                if (existing.contains(term.symbol))
                    m_columns[term.symbol].insert(basic);
                else
                    unlinkColumn(term.symbol, basic);
            }
            // Such a row is queued for dualOptimize; whoever starts a dual run clears older
            // entries first.
            if (isRestricted(basic) && existing.constant() < 0)
                m_infeasibleRows.push_back(basic);
        }
    }
    // The costs must stay in terms of parametric symbols, or optimize would read wrong signs.
    m_objective.substitute(symbol, row);
    if (m_artificial)
        m_artificial->substitute(symbol, row);
}

bool SimplexSolver::optimize(Objective& objective)
{
    while (true) {
        // Lowest entering and leaving symbols on ties (Bland's rule): no cycling on the
        // degenerate systems layouts are full of.
        Symbol entering = 0;
        for (const auto& [symbol, weight] : objective.terms) {
            // Raising a parametric symbol from 0 pays off only if its cost is negative. The search
            // ends before the pivot, which changes the terms being walked.
            if (isPivotable(symbol) && weight.sign() < 0) {
                entering = symbol;
                break;
            }
        }
        if (entering == 0)
            return true;
        Symbol leaving = 0;
        double best = std::numeric_limits<double>::infinity();
        if (auto column = m_columns.find(entering); column != m_columns.end()) {
            for (Symbol basic : column->second) {
                // An unrestricted symbol may go below 0 and so sets no limit on the entering one.
                if (!isRestricted(basic))
                    continue;
                const LinearRow& row = m_rows.at(basic);
                double coefficient = row.coefficientFor(entering);
                // This row does not fall as the entering symbol grows.
                if (coefficient >= 0)
                    continue;
                // The ratio is how far the entering symbol can rise before this row reaches 0. For
                // 12 - 3x and 10 - 2x the limits are 4 and 5, so the first row leaves.
                double ratio = -row.constant() / coefficient;
                if (ratio < best - kEpsilon || (ratio <= best + kEpsilon && basic < leaving)) {
                    best = ratio;
                    leaving = basic;
                }
            }
        }
        // A cost that can fall without bound: impossible for a sum of weighted errors.
        if (leaving == 0)
            return false;
        pivot(leaving, entering);
    }
}

bool SimplexSolver::dualOptimize()
{
    std::size_t pivots = 0;
    // The bound grows with the number of rows, and running over it is reported as a failure
    // instead of looping on.
    const std::size_t limit = 64 * (m_rows.size() + 16);
    while (!m_infeasibleRows.empty()) {
        Symbol leaving = m_infeasibleRows.back();
        m_infeasibleRows.pop_back();
        auto basic = m_rows.find(leaving);
        // A queued row may since have left the basis or come back to 0 or above through another
        // pivot.
        if (basic == m_rows.end() || basic->second.constant() >= -kEpsilon)
            continue;
        Symbol entering = 0;
        LexicographicWeight best;
        for (const auto& term : basic->second.terms()) {
            // Only a symbol with a positive coefficient lifts a negative row when it is raised
            // from 0.
            if (term.coefficient <= 0 || !isPivotable(term.symbol))
                continue;
            auto cost = m_objective.terms.find(term.symbol);
            // The smallest cost per unit of lift keeps the other costs non-negative. For -6 + 2a +
            // 3b with costs 4 and 9 the ratios are 2 and 3, so a enters at 3; with b the cost of a
            // would turn to -2.
            LexicographicWeight ratio = cost == m_objective.terms.end() ? LexicographicWeight() : cost->second.scaled(1 / term.coefficient);
            if (entering == 0 || LexicographicWeight::compare(ratio, best) < 0) {
                entering = term.symbol;
                best = std::move(ratio);
            }
        }
        // With no symbol to lift it, the row cannot be met. The queue is dropped, so a caller that
        // goes on has to collect the rows again.
        if (entering == 0 || ++pivots > limit) {
            m_infeasibleRows.clear();
            return false;
        }
        pivot(leaving, entering);
    }
    return true;
}

bool SimplexSolver::shiftConstant(const Constraint& constraint, double delta)
{
    // The constraint reads expr + constant + mu * marker + ... = 0, so moving the constant
    // by delta is the same as moving the marker by delta / mu wherever it occurs.
    double mu;
    // These signs must match the ones insertConstraint gives the marker: 1 or -1 for a slack, 1
    // for a dummy and -1 for an error.
    if (constraint.relation == Relation::LessThanOrEqual)
        mu = 1;
    else if (constraint.relation == Relation::GreaterThanOrEqual)
        mu = -1;
    else
        mu = constraint.priority >= kRequired ? 1 : -1;
    double shift = delta / mu;
    Symbol marker = constraint.tag.marker;

    bool consistent = true;
    auto check = [&](Symbol basic, const LinearRow& row) {
        // A basic dummy stands for a redundant required equality, so any value but 0 means that
        // two required equalities now disagree.
        if (m_kinds[basic] == Kind::Dummy && !nearZero(row.constant()))
            consistent = false;
        else if (isRestricted(basic) && row.constant() < 0)
            m_infeasibleRows.push_back(basic);
    };
    auto basic = m_rows.find(marker);
    if (basic != m_rows.end()) {
        // The old marker equals the new one plus shift, so a row that defines the marker loses
        // shift.
        basic->second.addToConstant(-shift);
        check(basic->first, basic->second);
        return consistent;
    }
    if (auto column = m_columns.find(marker); column != m_columns.end()) {
        for (Symbol symbol : column->second) {
            LinearRow& row = m_rows.at(symbol);
            // Changing x <= 50 to x <= 60 moves the constant from -50 to -60, so shift is -10. In
            // x = 50 - s the coefficient is -1, which adds 10 and gives x = 60 - s.
            row.addToConstant(row.coefficientFor(marker) * shift);
            check(symbol, row);
        }
    }
    return consistent;
}

void SimplexSolver::collectInfeasibleRows()
{
    for (const auto& [basic, row] : m_rows) {
        // This uses the same tolerance as dualOptimize, which would skip smaller shortfalls
        // anyway.
        if (isRestricted(basic) && row.constant() < -kEpsilon)
            m_infeasibleRows.push_back(basic);
    }
    // Lowest symbol first, whatever the hashing order.
    std::sort(m_infeasibleRows.begin(), m_infeasibleRows.end(), std::greater<>());
}
