// Every benchmark program's entry: the usual flags, then the console report with the
// program's ratios; or a second process of the program (BenchProcessRole).
#include "BenchProcessRole.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (auto status = BenchProcessRole::runFromEnvironment())
        return *status;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Colours for a terminal only: `./run bench` reads the output from a file.
    RatioReporter reporter(BenchRatio::all(), isatty(STDOUT_FILENO) ? RatioReporter::OO_ColorTabular : RatioReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
