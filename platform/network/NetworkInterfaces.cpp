/*
 * Takes a fresh snapshot of the network at each read by joining two sources: the kernel's routing
 * tables name the interfaces that have a route, and getifaddrs tells which ones are up. If the
 * interface list can't be had, both answers stay false.
 */
#include "network/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// Interface names that appear in the IPv4 or IPv6 routing table.
std::set<std::string> routedInterfaces()
{
    std::set<std::string> names;
    std::ifstream ipv4("/proc/net/route");
    std::string line;
    std::getline(ipv4, line); // column titles
    while (std::getline(ipv4, line)) {
        std::istringstream fields(line);
        std::string name;
        if (fields >> name)
            names.insert(name);
    }
    std::ifstream ipv6("/proc/net/ipv6_route");
    while (std::getline(ipv6, line)) {
        // The name is the last column here, not the first, and no title line precedes the rows.
        // Trailing blanks are passed over first, so a row ending in "80200001 eth0 " gives "eth0".
        auto end = line.find_last_not_of(" \t");
        auto start = line.find_last_of(" \t", end);
        if (end != std::string::npos && start != std::string::npos)
            names.insert(line.substr(start + 1, end - start));
    }
    return names;
}

} // namespace

NetworkInterfaces::State NetworkInterfaces::read()
{
    State state;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return state;
    auto routed = routedInterfaces();
    for (auto* entry = list; entry; entry = entry->ifa_next) {
        bool up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        if (!up)
            continue;
        // Loopback is tested first because it can have routes too and must not count as a routed
        // interface.
        if (entry->ifa_flags & IFF_LOOPBACK)
            state.loopbackUp = true;
        else if (routed.count(entry->ifa_name))
            state.routedInterfaceUp = true;
    }
    freeifaddrs(list);
    return state;
}
