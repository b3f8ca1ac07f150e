/*
 * Drives the simplex solver with small systems whose answers can be worked out by hand, then with
 * random ones. The Solver helper maps one-letter names to solver variables, so a test adds
 * constraints by name and reads values back the same way. Required constraints must hold or be
 * refused, while lower priorities only pull the solution towards their wish. Later tests remove
 * constraints, change constants and suggest values on a live solver, and check that a refused
 * request leaves the earlier solution intact. The last test compares such incremental work with
 * solvers built afresh.
 */
#include "layout/SimplexSolver.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using Relation = SimplexSolver::Relation;
using Term = SimplexSolver::Term;
constexpr float kRequired = SimplexSolver::kRequired;

// Small helper so that systems read like the constraints they state.
struct Solver {
    SimplexSolver solver;
    std::map<char, SimplexSolver::Variable> variables;

    // Creates the solver variable the first time a name is used and returns the same one
    // afterwards, so the order of first use decides the order of creation.
    SimplexSolver::Variable operator[](char name)
    {
        auto [it, added] = variables.try_emplace(name, 0);
        // The 0 from try_emplace is a placeholder; it must be replaced before the name is used, or
        // different names would share one variable.
        if (added)
            it->second = solver.addVariable();
        return it->second;
    }
    double value(char name) { return solver.value((*this)[name]); }
    // a*x + b*y + constant  relation  0
    std::optional<SimplexSolver::ConstraintId> add(std::vector<std::pair<char, double>> terms, double constant,
        Relation relation, float priority = kRequired)
    {
        // All terms and the constant stand on the left of the relation, so limits appear with the
        // opposite sign: x = 10 is passed as 1*x with constant -10.
        std::vector<Term> solverTerms;
        for (auto [name, coefficient] : terms)
            solverTerms.push_back({ (*this)[name], coefficient });
        return solver.addConstraint(solverTerms, constant, relation, priority);
    }
};

TEST(SimplexSolverTests, SolvesSmallSystems)
{
    struct Case {
        const char* name;
        std::function<void(Solver&)> build;
        std::map<char, double> expected;
    };
    const std::vector<Case> cases = {
        { "chain of equalities", [](Solver& s) {
             // x - 10 = 0 gives 10, and y - x - 5 = 0 then gives 15.
             s.add({ { 'x', 1 } }, -10, Relation::Equal);
             s.add({ { 'y', 1 }, { 'x', -1 } }, -5, Relation::Equal);
         }, { { 'x', 10 }, { 'y', 15 } } },
        { "required minimum beats a weak wish", [](Solver& s) {
             // The wish for 5 cannot be met, so x stops at the nearest allowed value, 10.
             s.add({ { 'x', 1 } }, -10, Relation::GreaterThanOrEqual);
             s.add({ { 'x', 1 } }, -5, Relation::Equal, 250);
         }, { { 'x', 10 } } },
        { "required maximum beats a strong wish", [](Solver& s) {
             s.add({ { 'x', 1 } }, -100, Relation::LessThanOrEqual);
             s.add({ { 'x', 1 } }, -150, Relation::Equal, 999);
         }, { { 'x', 100 } } },
        { "higher priority wins even against several lower", [](Solver& s) {
             // The three weaker wishes also add up to 750, so plain summing of priorities would
             // leave a tie between 10 and 20. The stronger one has to win outright.
             s.add({ { 'x', 1 } }, -10, Relation::Equal, 750);
             for (int i = 0; i < 3; ++i)
                 s.add({ { 'x', 1 } }, -20, Relation::Equal, 250);
         }, { { 'x', 10 } } },
        { "weak inequality yields to a stronger equality", [](Solver& s) {
             // An inequality below required strength may be broken: the equality at 600 outranks
             // the limit at 500, so x ends at 80 and not 50.
             s.add({ { 'x', 1 } }, -50, Relation::LessThanOrEqual, 500);
             s.add({ { 'x', 1 } }, -80, Relation::Equal, 600);
         }, { { 'x', 80 } } },
        { "midpoint between bounded ends", [](Solver& s) {
             // The midpoint is written as 2m = l + r. The wish m = 95 needs l + r = 190; with r at
             // most 100 and l at least 10 below r, only l = 90 and r = 100 fit. The weaker wish
             // for l = 30 has to give way.
             s.add({ { 'm', 2 }, { 'l', -1 }, { 'r', -1 } }, 0, Relation::Equal);
             s.add({ { 'l', 1 }, { 'r', -1 } }, 10, Relation::LessThanOrEqual);
             s.add({ { 'r', 1 } }, -100, Relation::LessThanOrEqual);
             s.add({ { 'l', 1 } }, 0, Relation::GreaterThanOrEqual);
             s.add({ { 'm', 1 } }, -95, Relation::Equal, 500);
             s.add({ { 'l', 1 } }, -30, Relation::Equal, 100);
         }, { { 'm', 95 }, { 'l', 90 }, { 'r', 100 } } },
        { "equal widths between margins", [](Solver& s) {
             // a.left = 10, a.right + 10 = b.left, b.right = 310, a.width = b.width
             s.add({ { 'a', 1 } }, -10, Relation::Equal);
             // From 10 + w + 10 = b and b + v = 310 with w = v follows 2w = 290, so both widths
             // are 145 and b is 165.
             s.add({ { 'a', 1 }, { 'w', 1 }, { 'b', -1 } }, 10, Relation::Equal);
             s.add({ { 'b', 1 }, { 'v', 1 } }, -310, Relation::Equal);
             s.add({ { 'w', 1 }, { 'v', -1 } }, 0, Relation::Equal);
         }, { { 'a', 10 }, { 'w', 145 }, { 'b', 165 }, { 'v', 145 } } },
        { "redundant equality is accepted", [](Solver& s) {
             // The first two equalities already fix y at 10. The third adds nothing new but does
             // not conflict, so it still has to receive an id.
             s.add({ { 'x', 1 } }, -10, Relation::Equal);
             s.add({ { 'y', 1 }, { 'x', -1 } }, 0, Relation::Equal);
             EXPECT_TRUE(s.add({ { 'y', 1 } }, -10, Relation::Equal).has_value());
         }, { { 'x', 10 }, { 'y', 10 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty solver, so names and constraints do not carry over
        // between cases.
        Solver s;
        c.build(s);
        for (auto [name, value] : c.expected)
            EXPECT_NEAR(s.value(name), value, 1e-9) << name;
    }
}

TEST(SimplexSolverTests, RejectsConflictingRequiredConstraintsAndStaysUsable)
{
    struct Case {
        const char* name;
        std::vector<std::pair<char, double>> terms;
        double constant;
        Relation relation;
    };
    // These are tried against x = 10 and y <= 11. They ask for x = 20, x >= 30, x <= 5, y = x + 2
    // = 12, and 3 = 0 with no variables at all; the last has NaN as its constant.
    const std::vector<Case> conflicts = {
        { "other equality", { { 'x', 1 } }, -20, Relation::Equal },
        { "minimum above", { { 'x', 1 } }, -30, Relation::GreaterThanOrEqual },
        { "maximum below", { { 'x', 1 } }, -5, Relation::LessThanOrEqual },
        { "through another variable", { { 'y', 1 }, { 'x', -1 } }, -2, Relation::Equal },
        { "constant that is false", {}, 3, Relation::Equal },
        { "not finite", { { 'x', 1 } }, std::numeric_limits<double>::quiet_NaN(), Relation::Equal },
    };
    for (const Case& c : conflicts) {
        SCOPED_TRACE(c.name);
        Solver s;
        s.add({ { 'x', 1 } }, -10, Relation::Equal);
        s.add({ { 'y', 1 } }, -11, Relation::LessThanOrEqual);
        s.add({ { 'y', 1 } }, -10, Relation::Equal, 250);
        EXPECT_FALSE(s.add(c.terms, c.constant, c.relation).has_value());
        // The refused constraint must leave no trace: x keeps its required 10 and y still gets its
        // weak wish of 10.
        EXPECT_NEAR(s.value('x'), 10, 1e-9);
        EXPECT_NEAR(s.value('y'), 10, 1e-9);
        // Still solving afterwards.
        ASSERT_TRUE(s.add({ { 'y', 1 }, { 'x', -1 } }, -1, Relation::GreaterThanOrEqual).has_value());
        // y >= x + 1 gives y >= 11, which together with y <= 11 leaves exactly 11 and overrides
        // the wish for 10.
        EXPECT_NEAR(s.value('y'), 11, 1e-9);
    }
}

TEST(SimplexSolverTests, RemovingAConstraintReleasesWhatItHeld)
{
    Solver s;
    s.add({ { 'x', 1 } }, -10, Relation::Equal, 250);
    auto strong = s.add({ { 'x', 1 } }, -40, Relation::GreaterThanOrEqual);
    auto inequality = s.add({ { 'y', 1 }, { 'x', -1 } }, -5, Relation::GreaterThanOrEqual);
    s.add({ { 'y', 1 } }, 0, Relation::Equal, 100);
    // The required minimum lifts x from its wish of 10 to 40, and y must stay 5 above x, so it
    // gets 45 although it would rather be 0.
    EXPECT_NEAR(s.value('x'), 40, 1e-9);
    EXPECT_NEAR(s.value('y'), 45, 1e-9);

    ASSERT_TRUE(s.solver.removeConstraint(*strong));
    // With the minimum gone, x falls back to its wish of 10 and y follows to 15, the lowest value
    // the remaining inequality allows.
    EXPECT_NEAR(s.value('x'), 10, 1e-9);
    EXPECT_NEAR(s.value('y'), 15, 1e-9);
    ASSERT_TRUE(s.solver.removeConstraint(*inequality));
    EXPECT_NEAR(s.value('y'), 0, 1e-9);
    // An id is spent once its constraint is removed, so a second removal reports false.
    EXPECT_FALSE(s.solver.removeConstraint(*inequality));
}

TEST(SimplexSolverTests, ChangedConstantsMoveTheSolutionAndConflictsKeepTheOldValue)
{
    Solver s;
    auto width = s.add({ { 'w', 1 } }, -100, Relation::Equal);
    auto minimum = s.add({ { 'x', 1 } }, -10, Relation::GreaterThanOrEqual);
    s.add({ { 'x', 1 }, { 'w', 1 }, { 'r', -1 } }, 0, Relation::Equal);
    s.add({ { 'r', 1 } }, -200, Relation::LessThanOrEqual);
    s.add({ { 'x', 1 } }, 0, Relation::Equal, 250);
    // The wish x = 0 stops at the minimum of 10, and r = x + w gives 110.
    EXPECT_NEAR(s.value('r'), 110, 1e-9);

    // changeConstant takes the new constant itself, not a difference, with the same sign as in
    // add: -150 means w = 150.
    EXPECT_TRUE(s.solver.changeConstant(*width, -150));
    EXPECT_NEAR(s.value('r'), 160, 1e-9);
    EXPECT_TRUE(s.solver.changeConstant(*minimum, -30));
    EXPECT_NEAR(s.value('x'), 30, 1e-9);
    EXPECT_NEAR(s.value('r'), 180, 1e-9);

    // x >= 60 would push r past 200.
    EXPECT_FALSE(s.solver.changeConstant(*minimum, -60));
    // 60 + 150 = 210 breaks the limit of 200, so the change is refused and x and r keep their
    // values.
    EXPECT_NEAR(s.value('x'), 30, 1e-9);
    EXPECT_NEAR(s.value('r'), 180, 1e-9);
    // And the rejected change left nothing behind.
    EXPECT_TRUE(s.solver.changeConstant(*width, -100));
    // 30 + 100 = 130 shows that the minimum is still 30; a leftover 60 would give 160 here.
    EXPECT_NEAR(s.value('r'), 130, 1e-9);
}

TEST(SimplexSolverTests, ChangingARedundantEqualityChecksItAgainstTheRest)
{
    Solver s;
    auto first = s.add({ { 'x', 1 } }, -10, Relation::Equal);
    auto second = s.add({ { 'x', 1 } }, -10, Relation::Equal);
    ASSERT_TRUE(first && second);
    // The first equality still holds x at 10, so moving its duplicate to 20 is a conflict even
    // though the duplicate contributed nothing to the solution.
    EXPECT_FALSE(s.solver.changeConstant(*second, -20));
    EXPECT_NEAR(s.value('x'), 10, 1e-9);
    ASSERT_TRUE(s.solver.removeConstraint(*first));
    // Now the second equality alone fixes x, still at 10 after the refused change, and it is free
    // to move to 20.
    EXPECT_TRUE(s.solver.changeConstant(*second, -20));
    EXPECT_NEAR(s.value('x'), 20, 1e-9);
}

TEST(SimplexSolverTests, EditVariablesFollowSuggestionsWithinRequiredBounds)
{
    Solver s;
    s.add({ { 'x', 1 } }, -100, Relation::LessThanOrEqual);
    s.add({ { 'y', 1 }, { 'x', -2 } }, 0, Relation::Equal);
    ASSERT_TRUE(s.solver.addEditVariable(s['x'], kRequired));
    // A variable can be under edit only once, whatever priority the second request has.
    EXPECT_FALSE(s.solver.addEditVariable(s['x'], 500));
    // A suggestion beyond the bound is accepted but not fully followed: 150 stops at 100. There is
    // no lower bound, so -5 is reached, and y = 2x moves along each time.
    for (auto [suggested, expected] : std::vector<std::pair<double, double>> { { 20, 20 }, { 150, 100 }, { -5, -5 } }) {
        EXPECT_TRUE(s.solver.suggestValue(s['x'], suggested));
        EXPECT_NEAR(s.value('x'), expected, 1e-9);
        EXPECT_NEAR(s.value('y'), 2 * expected, 1e-9);
    }
    EXPECT_TRUE(s.solver.removeEditVariable(s['x']));
    // Suggestions need an active edit, so after its removal they are refused.
    EXPECT_FALSE(s.solver.suggestValue(s['x'], 1));
}

// Incremental changes must land where a solver built from scratch with the final constants
// lands. Every variable has its own stay at a distinct priority, so the optimum is unique.
TEST(SimplexSolverTests, IncrementalChangesMatchAFreshSolve)
{
    constexpr int kVariables = 8;
    struct Rule {
        // A rule reads value[a] - value[b] + constant relation 0; b = -1 leaves out the second
        // term.
        int a, b;
        double constant;
        Relation relation;
        float priority;
    };
    // The fixed seed repeats the same draws from run to run, so a failing step can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, kVariables - 1);
    std::uniform_real_distribution<double> amount(-50, 50);

    std::vector<double> hidden(kVariables);
    for (double& value : hidden)
        value = amount(random);
    std::vector<Rule> rules;
    for (int i = 0; i < kVariables; ++i)
        rules.push_back({ i, -1, -amount(random), Relation::Equal, static_cast<float>(10 + i) });
    for (int i = 0; i < 14; ++i) {
        int a = pick(random), b = pick(random);
        // Equal indices would cancel to a rule without variables, so such a draw is dropped and
        // fewer than 14 pair rules may result.
        if (a == b)
            continue;
        // Required ones hold at the hidden point, so the system stays satisfiable.
        double difference = hidden[a] - hidden[b];
        // The first two kinds bound a - b by the hidden difference plus 5 from above or minus 5
        // from below, so the hidden point meets them with 5 to spare. The third kind is a
        // preference at priorities 302 to 311, above the stays at 10 to 17, and may ask for
        // anything.
        switch (i % 3) {
        case 0: rules.push_back({ a, b, -difference - 5, Relation::LessThanOrEqual, kRequired }); break;
        case 1: rules.push_back({ a, b, -difference + 5, Relation::GreaterThanOrEqual, kRequired }); break;
        default: rules.push_back({ a, b, -amount(random), Relation::Equal, static_cast<float>(300 + i) }); break;
        }
    }

    // Both the incremental and the fresh solver add rules through this, so they differ only in the
    // path taken to the final constants.
    auto addRule = [](SimplexSolver& solver, const std::vector<SimplexSolver::Variable>& vars, const Rule& rule) {
        std::vector<Term> terms { { vars[rule.a], 1 } };
        if (rule.b >= 0)
            terms.push_back({ vars[rule.b], -1 });
        return solver.addConstraint(terms, rule.constant, rule.relation, rule.priority);
    };
    SimplexSolver incremental;
    std::vector<SimplexSolver::Variable> vars;
    for (int i = 0; i < kVariables; ++i)
        vars.push_back(incremental.addVariable());
    std::vector<std::optional<SimplexSolver::ConstraintId>> ids;
    for (const Rule& rule : rules) {
        ids.push_back(addRule(incremental, vars, rule));
        ASSERT_TRUE(ids.back().has_value());
    }

    std::uniform_int_distribution<std::size_t> pickRule(0, rules.size() - 1);
    for (int step = 0; step < 300; ++step) {
        std::size_t index = pickRule(random);
        Rule& rule = rules[index];
        // Every seventh step removes a rule and adds it back unchanged. The new id must replace
        // the old one, which is no longer valid.
        if (step % 7 == 0) {
            ASSERT_TRUE(incremental.removeConstraint(*ids[index]));
            ids[index] = addRule(incremental, vars, rule);
            ASSERT_TRUE(ids[index].has_value());
            continue;
        }
        double loosened = rule.constant;
        // Preferences can take any constant because they may go unmet. Required rules only move in
        // the direction that admits more: a draw of 20 lowers a <= constant by 7, which raises the
        // limit on a - b by 7, and raises a >= constant by 7.
        if (rule.priority < kRequired)
            loosened = -amount(random);
        else
            loosened += rule.relation == Relation::LessThanOrEqual ? -amount(random) / 10 - 5 : amount(random) / 10 + 5;
        // Lets a required rule through only if its constant fell for <= or rose for >=. A tighter
        // one could contradict the others, and the assertion on changeConstant would then fail.
        if (rule.priority >= kRequired && std::abs(loosened - rule.constant) > 0
            && ((rule.relation == Relation::LessThanOrEqual) != (loosened < rule.constant)))
            continue;
        ASSERT_TRUE(incremental.changeConstant(*ids[index], loosened)) << step;
        // Recorded only after the solver accepted it, since the fresh solver below is built from
        // these constants.
        rule.constant = loosened;

        SimplexSolver fresh;
        std::vector<SimplexSolver::Variable> freshVars;
        for (int i = 0; i < kVariables; ++i)
            freshVars.push_back(fresh.addVariable());
        for (const Rule& s : rules)
            ASSERT_TRUE(addRule(fresh, freshVars, s).has_value());
        // Rounding can add up over the steps on the incremental side, so the tolerance is wider
        // than the 1e-9 used with the small systems.
        for (int i = 0; i < kVariables; ++i)
            ASSERT_NEAR(incremental.value(vars[i]), fresh.value(freshVars[i]), 1e-6) << "step " << step << " variable " << i;
    }
}

} // namespace
