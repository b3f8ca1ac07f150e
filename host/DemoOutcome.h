#pragma once

#include <string>

// How a step of the demo went: passed or not, and what it showed or where it stopped.
struct DemoOutcome {
    bool passed { false };
    std::string detail;
};
