#pragma once

#include <functional>

// An orderly end of the process. Each part of the platform that runs threads or holds unwritten
// data adds its steps when it starts. prepareForExit runs the stopping steps (transfers and
// monitors end, their threads are joined), then the flushing steps (defaults and log files are
// written), latest added first, and last lets every dispatch queue finish its blocks and ends
// their threads. The main run loop turns while it waits, so a block that waits for the main
// queue still finishes.
class ProcessExit {
public:
    static void addStoppingStep(std::function<void()> step);
    static void addFlushingStep(std::function<void()> step);
    // Whether the threads a part runs have all ended: prepareForExit holds out for them as it
    // does for the dispatch queues', and reports false when some outlived its time.
    static void addThreadsEndedCheck(std::function<bool()> ended);
    // Turns the main run loop until the condition holds; false when the time ran out first.
    static bool waitOnMainThread(const std::function<bool()>& condition, double seconds);
};

// Main thread, once, just before main returns. False when some thread was still busy when the
// time ran out: the process must then end without destroying statics (std::_Exit).
bool prepareForExit(double seconds = 10);
