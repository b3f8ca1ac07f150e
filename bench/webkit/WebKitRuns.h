#pragma once

#include "webkit/WebKitEngine.h"

#include <benchmark/benchmark.h>

// Each web benchmark needs WebKit's processes, which need a display; without them the row is
// skipped with the reason.
inline bool webKitRuns(benchmark::State& state)
{
    if (WebKitEngine::shared().isAvailable())
        return true;
    state.SkipWithError("WebKit is not available (no display?)");
    return false;
}
