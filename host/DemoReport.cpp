/*
 * Collects the steps of a run in order and prints each one as it is added; the pass checks and the
 * table are worked out from the collected steps. Without an output stream the steps are still
 * collected.
 */
#include "DemoReport.h"

#include <algorithm>

namespace {

std::string padded(const std::string& text, std::size_t width)
{
    // Counts bytes and never cuts: "Sync" at width 6 gets two spaces, a longer text stays whole.
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

}

void DemoReport::add(Step step)
{
    m_steps.push_back(std::move(step));
    const Step& added = m_steps.back();
    if (!m_out)
        return;
    std::fprintf(m_out, "[%2zu/%d] %s %s  %s (%s)\n", m_steps.size(), m_stepCount, padded(added.name, 36).c_str(),
        added.passed ? "ok  " : "FAIL", added.detail.c_str(), seconds(added.seconds).c_str());
    // Flushed so that the line is out before the next, perhaps long, step begins.
    std::fflush(m_out);
}

void DemoReport::progress(const std::string& text)
{
    if (!m_out)
        return;
    std::fprintf(m_out, "         %s\n", text.c_str());
    std::fflush(m_out);
}

// A run without steps does not count as passed.
bool DemoReport::allPassed() const
{
    return !m_steps.empty() && std::ranges::all_of(m_steps, [](const Step& step) { return step.passed; });
}

const DemoReport::Step* DemoReport::firstFailure() const
{
    auto found = std::ranges::find_if(m_steps, [](const Step& step) { return !step.passed; });
    // Points into m_steps, so it holds only until the next add.
    return found == m_steps.end() ? nullptr : &*found;
}

std::string DemoReport::summaryTable() const
{
    // At least as wide as the heading "Step".
    std::size_t width = 4;
    for (const auto& step : m_steps)
        width = std::max(width, step.name.size());
    std::string table = padded("Step", width) + "  Result  Time     What came back\n";
    table += std::string(width, '-') + "  ------  -------  " + std::string(40, '-') + "\n";
    int passed = 0;
    for (const auto& step : m_steps) {
        passed += step.passed ? 1 : 0;
        table += padded(step.name, width) + "  " + (step.passed ? "passed" : "FAILED") + "  " + padded(seconds(step.seconds), 7) + "  "
            + step.detail + "\n";
    }
    table += std::to_string(passed) + " of " + std::to_string(m_steps.size()) + " steps passed\n";
    return table;
}
