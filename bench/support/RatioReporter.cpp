/*
 * Collects timing rows while the benchmarks run and turns them into ratios at the end. ReportRuns
 * files each usable row under its benchmark's key; Finalize then looks up both sides of each ratio
 * by that key, takes their medians and prints one table line per ratio. A side without rows stays
 * unset up to the table, where the line says so instead of giving a number.
 */
#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>

namespace {

// "BM_P" with arguments "10000" becomes "BM_P/10000", the form BenchFigure::run must have.
std::string runKey(const benchmark::BenchmarkReporter::Run& run)
{
    const auto& name = run.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

// Needs at least one value. An even count takes the mean of the middle two: 0.2 and 0.4 give 0.3.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Seconds in the unit a person reads them in.
std::string duration(double seconds)
{
    if (seconds >= 1)
        return format("%.3g s", seconds);
    if (seconds >= 1e-3)
        return format("%.3g ms", seconds * 1e3);
    if (seconds >= 1e-6)
        return format("%.3g us", seconds * 1e6);
    return format("%.3g ns", seconds * 1e9);
}

std::string amount(double value, const BenchFigure& figure)
{
    // Without a unit the value is taken as seconds.
    return figure.unit.empty() ? duration(value) : format("%.3g ", value) + figure.unit;
}

} // namespace

std::optional<double> RatioReporter::Result::value() const
{
    // A floor of zero gives no ratio rather than a division by zero.
    if (!measured || !floor || *floor <= 0)
        return std::nullopt;
    return *measured / *floor;
}

std::string RatioReporter::Result::tableRow() const
{
    auto ratioValue = value();
    std::string figure = ratioValue ? format("%.2fx", *ratioValue) + " (" + amount(*measured, ratio.measured) + " / " + amount(*floor, ratio.floorFigure) + ")"
                                    : std::string("no timing rows");
    return "| " + ratio.what + " | " + ratio.floor + " | " + figure + " | " + (ratio.goal.empty() ? "-" : ratio.goal) + " |";
}

RatioReporter::RatioReporter(std::vector<BenchRatio> ratios, OutputOptions options)
    : ConsoleReporter(options)
    , m_ratios(std::move(ratios))
{
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred)
            continue;
        // The adjusted time is per iteration in the row's unit; 300 in milliseconds is divided by
        // 1,000 to give 0.3 s.
        double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        m_rows[runKey(run)].push_back({ seconds, run.counters });
    }
}

std::optional<double> RatioReporter::median(const BenchFigure& figure) const
{
    auto found = m_rows.find(figure.run);
    if (found == m_rows.end())
        return std::nullopt;
    std::vector<double> values;
    for (const auto& row : found->second) {
        if (figure.counter.empty()) {
            values.push_back(row.seconds);
            continue;
        }
        auto counter = row.counters.find(figure.counter);
        // Rows without the counter add nothing, so a misspelt counter name leaves the side unset.
        if (counter != row.counters.end())
            values.push_back(counter->second.value);
    }
    if (values.empty())
        return std::nullopt;
    return medianOf(std::move(values)) * figure.scale;
}

std::vector<RatioReporter::Result> RatioReporter::results() const
{
    std::vector<Result> results;
    for (const auto& ratio : m_ratios) {
        results.push_back({ ratio, median(ratio.measured), median(ratio.floorFigure) });
    }
    return results;
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    // Printed after the base class has finished its own report.
    for (const auto& result : results())
        std::printf("%s%s\n", kRowPrefix, result.tableRow().c_str());
    std::fflush(stdout);
}
