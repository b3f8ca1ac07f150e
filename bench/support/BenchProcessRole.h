#pragma once

#include <functional>
#include <optional>
#include <string>

// A second process a benchmark program starts from its own executable, so that a party it
// measures against (a server, say) spends its processor time outside the measured process.
// The program registers the role's entry by name; started with QV_BENCH_ROLE set to that name,
// main runs the entry instead of the benchmarks.
class BenchProcessRole {
public:
    static constexpr const char* kVariable = "QV_BENCH_ROLE";

    // Registered from a static initialiser; the entry returns the process's exit status.
    static bool add(std::string name, std::function<int()> entry);
    // The exit status of the role QV_BENCH_ROLE names; nullopt when it names none.
    static std::optional<int> runFromEnvironment();
};
