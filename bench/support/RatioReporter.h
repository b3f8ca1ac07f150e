#pragma once

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The console report, then one line per ratio. Only timing rows count: aggregate rows (mean,
// median, stddev, cv) and rows that ended in an error are left out, and each side of a ratio is
// the median of its rows, so one repetition and twenty give the same kind of figure.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Result {
        BenchRatio ratio;
        // Medians of both sides in seconds; unset when a side had no timing row.
        std::optional<double> measured;
        std::optional<double> floor;

        std::optional<double> value() const;
        // "| what | floor | 1.23x | goal |", the line `./run bench` gathers into its table.
        std::string tableRow() const;
    };

    explicit RatioReporter(std::vector<BenchRatio> ratios, OutputOptions options = OO_Tabular);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    std::vector<Result> results() const;

    // Marks the table rows in the output.
    static constexpr const char* kRowPrefix = "bench-ratio: ";

private:
    std::optional<double> median(const BenchFigure& figure) const;

    std::vector<BenchRatio> m_ratios;
    // Each benchmark's timing rows: seconds per iteration and counters.
    struct Row {
        double seconds;
        benchmark::UserCounters counters;
    };
    std::map<std::string, std::vector<Row>> m_rows;
};
