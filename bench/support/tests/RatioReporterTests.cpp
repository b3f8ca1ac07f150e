/*
 * Feeds made-up rows to a RatioReporter and checks the ratios and table lines it gives, without
 * running a benchmark. RowSpec describes a row, makeRun turns it into the library's Run, and
 * report() passes groups of them through ReportRuns and returns the results. The expected numbers
 * are small enough to work out by hand.
 */
#include "RatioReporter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// The defaults describe an ordinary successful timing row, so a case names only what differs.
struct RowSpec {
    std::string function;
    std::string args;
    double secondsPerIteration;
    benchmark::UserCounters counters {};
    Run::RunType type { Run::RT_Iteration };
    std::string aggregate {};
    bool error { false };
};

Run makeRun(const RowSpec& spec)
{
    Run run;
    run.run_name.function_name = spec.function;
    run.run_name.args = spec.args;
    run.run_type = spec.type;
    run.aggregate_name = spec.aggregate;
    run.error_occurred = spec.error;
    if (spec.error)
        run.error_message = "failed";
    // The reporter gets accumulated time and divides it by the iterations, so both must agree: 0.3
    // s per iteration is stored as 1.2 s over 4 and reads back as 300 ms, then 0.3 s.
    run.iterations = 4;
    run.time_unit = benchmark::kMillisecond;
    run.real_accumulated_time = spec.secondsPerIteration * 4;
    run.cpu_accumulated_time = run.real_accumulated_time;
    run.counters = spec.counters;
    return run;
}

// Rows as the library hands them over: the repetitions of one benchmark, then its aggregates.
std::vector<RatioReporter::Result> report(const std::vector<BenchRatio>& ratios, const std::vector<std::vector<RowSpec>>& groups)
{
    RatioReporter reporter(ratios);
    std::ostringstream output;
    std::ostringstream errors;
    // The console report goes into local streams, which keeps it out of the test output. They must
    // outlive the ReportRuns calls below.
    reporter.SetOutputStream(&output);
    reporter.SetErrorStream(&errors);
    for (const auto& group : groups) {
        std::vector<Run> runs;
        for (const auto& spec : group)
            runs.push_back(makeRun(spec));
        reporter.ReportRuns(runs);
    }
    return reporter.results();
}

// The scale applies to the measured side only; the floor keeps 1.
BenchRatio pair(std::string measured, std::string floor, double scale = 1)
{
    return { "measured", "floor", { std::move(measured), "", scale }, { std::move(floor), "", 1 }, "" };
}

// Both sides read counters of one run, so the time of the row itself plays no part.
BenchRatio counters(std::string run)
{
    return { "client", "plain", { run, "client_s", 1 }, { run, kBenchFloorCounter, 1 }, "<= 1.5x" };
}

// The four rows the library adds after repetitions, marked RT_Aggregate so that ReportRuns skips
// them.
std::vector<RowSpec> aggregates(const std::string& function, double mean, double median, double stddev, double cv)
{
    return {
        { function, "", mean, {}, Run::RT_Aggregate, "mean" },
        { function, "", median, {}, Run::RT_Aggregate, "median" },
        { function, "", stddev, {}, Run::RT_Aggregate, "stddev" },
        { function, "", cv, {}, Run::RT_Aggregate, "cv" },
    };
}

TEST(RatioReporter, RatioComesFromMediansOfTimingRows)
{
    struct Case {
        const char* name;
        BenchRatio ratio;
        std::vector<std::vector<RowSpec>> groups;
        double expected;
    };
    auto withAggregates = [](std::vector<RowSpec> rows, const std::string& function) {
        auto extra = aggregates(function, 9, 9, 0.001, 0.02);
        rows.insert(rows.end(), extra.begin(), extra.end());
        return rows;
    };
    // Worked through: the repetitions have medians 0.3 and 0.1, which gives 3. The even count
    // averages 0.2 and 0.4 to 0.3. Counting the failed row of 50 would move the median to 25.15.
    // With arguments, 0.5 for "BM_A/100" over 0.1 for "BM_A/10" is 5. The scale makes 2.0 * 0.01 =
    // 0.02, twice the floor of 0.01. The counters have medians 1.4 and 1.0, and the row time of 9
    // is not used.
    const std::vector<Case> cases {
        { "one repetition", pair("BM_A", "BM_B"), { { { "BM_A", "", 0.3 } }, { { "BM_B", "", 0.1 } } }, 3.0 },
        { "aggregate rows after the repetitions are not timings",
            pair("BM_A", "BM_B"),
            { withAggregates({ { "BM_A", "", 0.2 }, { "BM_A", "", 0.4 }, { "BM_A", "", 0.3 } }, "BM_A"),
                withAggregates({ { "BM_B", "", 0.1 }, { "BM_B", "", 0.1 }, { "BM_B", "", 0.5 } }, "BM_B") },
            3.0 },
        { "an even count takes the middle two", pair("BM_A", "BM_B"),
            { { { "BM_A", "", 0.2 }, { "BM_A", "", 0.4 } }, { { "BM_B", "", 0.1 }, { "BM_B", "", 0.1 } } }, 3.0 },
        { "a row that failed is left out", pair("BM_A", "BM_B"),
            { { { "BM_A", "", 0.3 }, { "BM_A", "", 50, {}, Run::RT_Iteration, "", true } }, { { "BM_B", "", 0.1 } } }, 3.0 },
        { "arguments tell the rows apart", pair("BM_A/100", "BM_A/10"),
            { { { "BM_A", "10", 0.1 } }, { { "BM_A", "100", 0.5 } } }, 5.0 },
        { "scale brings the sides to one operation", pair("BM_Chain", "BM_One", 0.01),
            { { { "BM_Chain", "", 2.0 } }, { { "BM_One", "", 0.01 } } }, 2.0 },
        { "counters of the same rows",
            counters("BM_P/10000"),
            { withAggregates({ { "BM_P", "10000", 9, { { "client_s", 1.2 }, { "floor_s", 1.0 } } },
                                   { "BM_P", "10000", 9, { { "client_s", 1.5 }, { "floor_s", 0.5 } } },
                                   { "BM_P", "10000", 9, { { "client_s", 1.4 }, { "floor_s", 1.0 } } } },
                "BM_P") },
            1.4 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto results = report({ test.ratio }, test.groups);
        // These two stop the test before an element or a value that is not there is read.
        ASSERT_EQ(results.size(), 1U);
        ASSERT_TRUE(results[0].value());
        EXPECT_NEAR(*results[0].value(), test.expected, 1e-9);
    }
}

TEST(RatioReporter, TableRowNamesBothSidesAndTheGoal)
{
    // The first ratio is 0.3 / 0.2 = 1.50, with both sides shown in milliseconds. The second has a
    // floor row but none for "BM_Missing", and one unset side is enough for "no timing rows". Its
    // empty goal is shown as "-".
    auto results = report({ counters("BM_P/10"), pair("BM_Missing", "BM_B") },
        { { { "BM_P", "10", 9, { { "client_s", 0.3 }, { "floor_s", 0.2 } } } }, { { "BM_B", "", 0.1 } } });
    ASSERT_EQ(results.size(), 2U);
    EXPECT_EQ(results[0].tableRow(), "| client | plain | 1.50x (300 ms / 200 ms) | <= 1.5x |");
    EXPECT_FALSE(results[1].value());
    EXPECT_EQ(results[1].tableRow(), "| measured | floor | no timing rows | - |");

    // With a unit set the amounts are printed as they are, not as durations: 84 / 80 = 1.05.
    BenchRatio threads { "threads", "fewer", { "BM_T/10", "threads", 1, "threads" }, { "BM_T/1", "threads", 1, "threads" }, "" };
    auto counted = report({ threads }, { { { "BM_T", "10", 9, { { "threads", 84 } } } }, { { "BM_T", "1", 9, { { "threads", 80 } } } } });
    ASSERT_EQ(counted.size(), 1U);
    EXPECT_EQ(counted[0].tableRow(), "| threads | fewer | 1.05x (84 threads / 80 threads) | - |");
}

} // namespace
