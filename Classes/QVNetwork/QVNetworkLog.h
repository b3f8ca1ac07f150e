#pragma once

#include <functional>
#include <string>

// Where the server client's log lines go: the console, unless a sink takes them.
class QVNetworkLog {
public:
    using Sink = std::function<void(const std::string&)>;

    static void write(const std::string& line);
    // Null goes back to the console.
    static void setSink(Sink sink);
};
