// The run loop's hot paths beside their physical floor, measured in the same iterations: each
// row carries the floor's time per iteration ("floor_s"); the ratios follow the report.
#include "BenchRatio.h"
#include "dispatch/DispatchQueue.h"
#include "dispatch/RunLoop.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <queue>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void reportFloor(benchmark::State& state, double floor, std::int64_t operations)
{
    state.SetItemsProcessed(operations);
    setBenchFloor(state, floor);
}

// Blocks posted to the main queue from the main thread and drained by the run loop, beside
// calling the same std::function blocks directly.
void BM_MainQueueDispatch(benchmark::State& state)
{
    const auto batch = static_cast<std::size_t>(state.range(0));
    std::uint64_t counter = 0;
    std::function<void()> block = [&counter] { ++counter; };
    std::vector<std::function<void()>> bare(batch, block);
    dispatch_queue_t main = dispatch_get_main_queue();
    double floor = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (std::size_t i = 0; i < batch; ++i)
            dispatch_async(main, block);
        RunLoop::main().runOnce(0);
        double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);

        start = Clock::now();
        for (auto& call : bare)
            call();
        benchmark::ClobberMemory();
        floor += secondsSince(start);
    }
    if (counter != 2 * batch * state.iterations())
        state.SkipWithError("a block was lost");
    reportFloor(state, floor, static_cast<std::int64_t>(batch * state.iterations()));
}
BENCHMARK(BM_MainQueueDispatch)->Arg(1000)->UseManualTime();
const bool s_mainQueueRatio = BenchRatio::add({ "1,000 blocks posted to the main queue and drained", "calling the same std::function blocks",
    { "BM_MainQueueDispatch/1000" }, { "BM_MainQueueDispatch/1000", kBenchFloorCounter }, "" });

// Scheduling and cancelling one timer while 10,000 are pending, beside a push and a pop on a
// binary heap of the same size.
void BM_TimerScheduleWithPendingTimers(benchmark::State& state)
{
    const auto pending = static_cast<std::size_t>(state.range(0));
    RunLoop& loop = RunLoop::main();
    loop.useVirtualClock(1'750'000'000.0);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> delay(1, 100'000);
    std::vector<RunLoop::TimerId> timers;
    std::priority_queue<std::pair<double, std::uint64_t>, std::vector<std::pair<double, std::uint64_t>>, std::greater<>> heap;
    for (std::size_t i = 0; i < pending; ++i) {
        double when = delay(random);
        timers.push_back(loop.schedule(when, [] { }));
        heap.emplace(when, i);
    }

    double floor = 0;
    std::uint64_t sequence = pending;
    for (auto _ : state) {
        double when = delay(random);
        auto start = Clock::now();
        RunLoop::TimerId timer = loop.schedule(when, [] { });
        loop.cancel(timer);
        double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);

        start = Clock::now();
        heap.emplace(when, ++sequence);
        heap.pop();
        benchmark::DoNotOptimize(heap.top());
        floor += secondsSince(start);
    }
    if (loop.pendingTimerCount() != pending)
        state.SkipWithError("the pending timers changed");
    for (RunLoop::TimerId timer : timers)
        loop.cancel(timer);
    loop.useRealClock();
    reportFloor(state, floor, static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_TimerScheduleWithPendingTimers)->Arg(10'000)->UseManualTime();
const bool s_timerRatio = BenchRatio::add({ "a timer scheduled and cancelled beside 10,000 pending", "a push and a pop on a binary heap of 10,000",
    { "BM_TimerScheduleWithPendingTimers/10000" }, { "BM_TimerScheduleWithPendingTimers/10000", kBenchFloorCounter }, "" });

}
