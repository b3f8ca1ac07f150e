/*
 * Collects the program's ratios and stores times as counters on benchmark rows. The list is a
 * function-local static, so it exists before the first static initialiser adds to it.
 */
#include "BenchRatio.h"

namespace {

std::vector<BenchRatio>& registry()
{
    static std::vector<BenchRatio> s_ratios;
    return s_ratios;
}

} // namespace

bool BenchRatio::add(BenchRatio ratio)
{
    registry().push_back(std::move(ratio));
    return true;
}

const std::vector<BenchRatio>& BenchRatio::all()
{
    return registry();
}

void setBenchFloor(benchmark::State& state, double totalSeconds)
{
    setBenchSeconds(state, kBenchFloorCounter, totalSeconds);
}

void setBenchSeconds(benchmark::State& state, const char* counter, double totalSeconds)
{
    // kAvgIterations divides by the iterations: 2 s over 4 becomes 0.5.
    state.counters[counter] = benchmark::Counter(totalSeconds, benchmark::Counter::kAvgIterations);
}
