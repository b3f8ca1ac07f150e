#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One line per step as it ends, and the summary table at the end.
class DemoReport {
public:
    struct Step {
        std::string name;
        bool passed { false };
        std::string detail;
        double seconds { 0 };
    };

    // Lines go to out (null: nowhere).
    explicit DemoReport(std::FILE* out = stdout) : m_out(out) { }

    void begin(int stepCount) { m_stepCount = stepCount; }
    void add(Step step);
    // A progress line inside the current step.
    void progress(const std::string& text);

    const std::vector<Step>& steps() const { return m_steps; }
    bool allPassed() const;
    const Step* firstFailure() const;
    std::string summaryTable() const;

private:
    std::FILE* m_out;
    int m_stepCount { 0 };
    std::vector<Step> m_steps;
};
