#pragma once

#include <functional>
#include <vector>

// The real work a run on the virtual clock waits for (QuietTime's busy checks): the one list
// the demo's pacer and the flow tests' fixtures hand to QuietTime. Main thread only.
class RealWork {
public:
    // The framework's requests from asking to answer, and every transfer under way (pictures,
    // downloads, log uploads, a host's own calls).
    static bool requests();
    // A job on a worker queue: the hand-offs between the main queue, the framework's queues and
    // the simulated devices, none of which a step may overtake.
    static bool workers();
    // A page in a window loading, with a script or picture of ours to answer, or owing its
    // bridge a reply.
    static bool pages();
    static std::vector<std::function<bool()>> checks();
    // After each step of the clock: what the step started in the simulated devices runs to its end.
    static void devicesCatchUp();
};
