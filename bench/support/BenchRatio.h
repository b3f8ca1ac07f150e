#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

// One side of a ratio: the timing rows of one benchmark ("BM_Name" or "BM_Name/arg"), each read
// as its real time per iteration in seconds or, when `counter` is set, as that counter, times
// `scale` (operations per iteration differ between the two sides, say). A counter that counts
// something other than seconds names its `unit` ("threads").
struct BenchFigure {
    BenchFigure(std::string run, std::string counter = {}, double scale = 1, std::string unit = {})
        : run(std::move(run))
        , counter(std::move(counter))
        , scale(scale)
        , unit(std::move(unit))
    {
    }

    std::string run;
    std::string counter;
    double scale;
    std::string unit;
};

// A figure a benchmark program reports: how many times its floor the measured path costs, from
// the medians of both sides' timing rows, whatever the repetition count.
struct BenchRatio {
    std::string what;
    std::string floor;
    BenchFigure measured;
    BenchFigure floorFigure;
    // As the issue states it ("<= 1.5x"); empty when none was set.
    std::string goal;

    // The ratios of this program; registered from static initialisers, so a program of
    // several files gathers them all.
    static bool add(BenchRatio ratio);
    static const std::vector<BenchRatio>& all();
};

// Counter a row carries for the floor measured beside it in the same iterations.
inline constexpr const char* kBenchFloorCounter = "floor_s";

// Stores `totalSeconds`, the floor's time over all of this row's iterations, as seconds per
// iteration, so it compares with the row's own time.
void setBenchFloor(benchmark::State& state, double totalSeconds);

// A row's own figure measured beside it (the client's share of a run, say), per iteration.
void setBenchSeconds(benchmark::State& state, const char* counter, double totalSeconds);
