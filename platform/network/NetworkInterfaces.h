#pragma once

// What the machine's interfaces and routes say about the network.
class NetworkInterfaces {
public:
    struct State {
        bool loopbackUp { false };
        bool routedInterfaceUp { false }; // an interface other than loopback, up, with a route

        bool operator==(const State&) const = default;
    };

    static State read();
};
