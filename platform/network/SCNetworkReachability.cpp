/*
 * Answers whether a host or address can be reached, and reports changes of that answer to a
 * callback. Flags are worked out anew at each request, from the override if one is set, otherwise
 * from the interfaces. For change reports a target needs both a callback and a queue; setting the
 * queue also registers it with ReachabilityMonitor, which then calls deliverIfChanged. The C-style
 * functions at the end check their arguments and forward to the object.
 */
#include "network/SCNetworkReachability.h"

#include "network/NetworkInterfaces.h"
#include "network/ReachabilityMonitor.h"
#include "network/ReachabilityOverride.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace {

bool isLoopback(const sockaddr_storage& address)
{
    // The top byte alone decides, so the whole 127 block counts: 0x7F000001 in host order, shifted
    // right by 24, leaves 0x7F, which is 127.
    if (address.ss_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr) >> 24) == 127;
    if (address.ss_family == AF_INET6)
        return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
    return false;
}

// Parses the text as IPv4, then as IPv6, without any name lookup; a real host name gives nullopt.
std::optional<sockaddr_storage> literalAddress(const std::string& name)
{
    sockaddr_storage storage {};
    auto& ipv4 = reinterpret_cast<sockaddr_in&>(storage);
    if (inet_pton(AF_INET, name.c_str(), &ipv4.sin_addr) == 1) {
        ipv4.sin_family = AF_INET;
        return storage;
    }
    auto& ipv6 = reinterpret_cast<sockaddr_in6&>(storage);
    if (inet_pton(AF_INET6, name.c_str(), &ipv6.sin6_addr) == 1) {
        ipv6.sin6_family = AF_INET6;
        return storage;
    }
    return std::nullopt;
}

} // namespace

// The address is parsed from the member, not the parameter, which has been moved from by then.
// This relies on m_hostName being declared before m_address.
SCNetworkReachability::SCNetworkReachability(std::string hostName)
    : m_hostName(std::move(hostName))
    , m_address(literalAddress(m_hostName))
{
}

SCNetworkReachability::SCNetworkReachability(const sockaddr_storage& address)
    : m_address(address)
{
}

SCNetworkReachability::~SCNetworkReachability()
{
    if (m_context.release && m_context.info)
        m_context.release(m_context.info);
}

bool SCNetworkReachability::isLoopbackTarget() const
{
    return m_hostName == "localhost" || (m_address && isLoopback(*m_address));
}

bool SCNetworkReachability::isLinkLocalTarget() const
{
    // Compares the upper 16 bits, so 0xA9FE0102 matches and 0xA9FF0102 doesn't. Only IPv4
    // addresses are tested.
    return m_address && m_address->ss_family == AF_INET
        && (ntohl(reinterpret_cast<const sockaddr_in&>(*m_address).sin_addr.s_addr) >> 16) == 0xA9FE;
}

SCNetworkReachabilityFlags SCNetworkReachability::currentFlags() const
{
    if (auto forced = ReachabilityOverride::current())
        return *forced;
    auto state = NetworkInterfaces::read();
    if (isLoopbackTarget())
        return state.loopbackUp ? kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsIsLocalAddress | kSCNetworkReachabilityFlagsIsDirect : 0;
    if (!state.loopbackUp && !state.routedInterfaceUp)
        return 0;
    // Nothing is resolved or sent: a host name that doesn't exist gets the same answer as one that
    // does.
    return kSCNetworkReachabilityFlagsReachable | (isLinkLocalTarget() ? kSCNetworkReachabilityFlagsIsDirect : 0);
}

std::string SCNetworkReachability::description() const
{
    if (!m_hostName.empty())
        return "<SCNetworkReachability " + m_hostName + ">";
    char text[INET6_ADDRSTRLEN] = "?";
    if (m_address && m_address->ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(*m_address).sin_addr, text, sizeof text);
    else if (m_address && m_address->ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(*m_address).sin6_addr, text, sizeof text);
    return std::string("<SCNetworkReachability ") + text + ">";
}

// The new info is retained before the old one is released, so passing the same info again can't
// drop its last reference in between. The result of retain is ignored; the pointer given is the
// one kept.
void SCNetworkReachability::setCallback(SCNetworkReachabilityCallBack callout, const SCNetworkReachabilityContext* context)
{
    SCNetworkReachabilityContext previous;
    {
        std::lock_guard lock(m_mutex);
        previous = m_context;
        m_callout = callout;
        m_context = callout && context ? *context : SCNetworkReachabilityContext {};
        if (m_context.retain && m_context.info)
            m_context.retain(m_context.info);
    }
    // Runs outside the lock because release is the caller's code and may call back into this
    // target.
    if (previous.release && previous.info)
        previous.release(previous.info);
}

bool SCNetworkReachability::setDispatchQueue(const SCNetworkReachabilityRef& self, dispatch_queue_t queue)
{
    {
        std::lock_guard lock(m_mutex);
        // The present flags become the baseline, so the callback hears of changes after
        // scheduling, not of the state at that moment.
        m_queue = queue;
        if (queue)
            m_lastFlags = currentFlags();
    }
    // Done after m_mutex is released, so that this lock and the monitor's are not nested.
    if (queue)
        ReachabilityMonitor::shared().add(self);
    else
        ReachabilityMonitor::shared().remove(this);
    return true;
}

void SCNetworkReachability::deliverIfChanged(const SCNetworkReachabilityRef& self)
{
    auto flags = currentFlags();
    SCNetworkReachabilityCallBack callout;
    void* info;
    dispatch_queue_t queue;
    {
        std::lock_guard lock(m_mutex);
        // A check that copied its list before the target was unscheduled can still arrive here,
        // and the null queue stops it. Without a callback m_lastFlags stays as it was, so a change
        // in that time is told once a callback is set, if it still holds.
        if (!m_callout || !m_queue || flags == m_lastFlags)
            return;
        // Compared and recorded under one lock, so two overlapping checks that saw the same change
        // deliver it once.
        m_lastFlags = flags;
        callout = m_callout;
        info = m_context.info;
        queue = m_queue;
    }
    dispatch_async(queue, [self, callout, flags, info] { callout(self, flags, info); });
}

SCNetworkReachabilityRef SCNetworkReachabilityCreateWithName(const char* nodename)
{
    // An empty name is refused; description() takes an empty m_hostName to mean a target made from
    // an address.
    if (!nodename || !*nodename)
        return nullptr;
    return std::make_shared<SCNetworkReachability>(std::string(nodename));
}

SCNetworkReachabilityRef SCNetworkReachabilityCreateWithAddress(const sockaddr* address)
{
    if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6))
        return nullptr;
    sockaddr_storage storage {};
    // Copies only the size of the given family, as the caller's buffer may be no larger than that;
    // the rest of storage stays zero.
    std::memcpy(&storage, address, address->sa_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6));
    return std::make_shared<SCNetworkReachability>(storage);
}

bool SCNetworkReachabilityGetFlags(const SCNetworkReachabilityRef& target, SCNetworkReachabilityFlags* flags)
{
    if (!target || !flags)
        return false;
    *flags = target->currentFlags();
    return true;
}

bool SCNetworkReachabilitySetCallback(const SCNetworkReachabilityRef& target, SCNetworkReachabilityCallBack callout, SCNetworkReachabilityContext* context)
{
    if (!target)
        return false;
    target->setCallback(callout, context);
    return true;
}

bool SCNetworkReachabilitySetDispatchQueue(const SCNetworkReachabilityRef& target, dispatch_queue_t queue)
{
    return target && target->setDispatchQueue(target, std::move(queue));
}
