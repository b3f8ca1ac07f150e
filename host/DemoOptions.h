#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// What `qvhost demo` was asked to do.
struct DemoOptions {
    // Host variables (QV_API_HOST, ...) given on the command line; with none of them the demo
    // starts its own maker server.
    std::vector<std::pair<std::string, std::string>> hosts;
    std::string caFile;
    bool keepServer { false };
    std::string outDirectory { "out/demo" };
    // Walk the screens too, and picture them; off: the API story alone.
    bool screens { true };
    // Points of the host window (the pictures are at twice that).
    double screenWidth { 375 };
    double screenHeight { 667 };
    // The framework's console lines on standard error; otherwise they go to console.txt.
    bool verbose { false };
    // The framework's language: the one of the texts the framework fixes, unless asked.
    std::string language { "zh-Hans" };
    // Whether --screen or --language asked for other than the defaults.
    bool screenGiven { false };
    bool languageGiven { false };

    bool usesOwnServer() const { return hosts.empty(); }
    // What the run shows differently from a plain run, for the top of the pictures' index;
    // empty for a plain run.
    std::string note() const;

    // Nullopt with a message in *error for an unknown option or a missing value.
    static std::optional<DemoOptions> parse(const std::vector<std::string>& arguments, std::string* error);
    static std::string usage();
};
