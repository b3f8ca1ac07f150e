/*
 * Reports whether a host, an address or the network in general can be reached, from the flags the
 * SystemConfiguration framework gives. The factories make a monitor for one target, and its
 * question methods read the flags at the moment of the call. After startNotifier(), changes also
 * arrive on the serial queue, where reachabilityChanged() runs the blocks and then has a
 * notification posted on the main queue. m_mutex guards the blocks and the reference to itself
 * that a running monitor holds.
 */
#include "QVNetwork/QVReachability.h"

#include "foundation/NSBundle.h"
#include "foundation/NSNotificationCenter.h"
#include "foundation/NSString+Format.h"

#include <arpa/inet.h>

#include <cstring>

QVReachability::QVReachability(SCNetworkReachabilityRef reachabilityRef)
    : m_reachabilityRef(std::move(reachabilityRef))
    , m_reachabilitySerialQueue(dispatch_queue_create("com.brenholt.reachability"))
{
}

// A running notifier holds the monitor, so destruction by the last reference comes only after
// stopNotifier() or when none was started.
QVReachability::~QVReachability()
{
    SCNetworkReachabilitySetCallback(m_reachabilityRef, nullptr, nullptr);
    SCNetworkReachabilitySetDispatchQueue(m_reachabilityRef, nullptr);
}

std::shared_ptr<QVReachability> QVReachability::reachabilityWithHostname(const std::string& hostname)
{
    auto ref = SCNetworkReachabilityCreateWithName(hostname.c_str());
    return ref ? std::make_shared<QVReachability>(std::move(ref)) : nullptr;
}

std::shared_ptr<QVReachability> QVReachability::reachabilityWithAddress(const sockaddr* address)
{
    auto ref = SCNetworkReachabilityCreateWithAddress(address);
    return ref ? std::make_shared<QVReachability>(std::move(ref)) : nullptr;
}

std::shared_ptr<QVReachability> QVReachability::reachabilityForInternetConnection()
{
    // The all-zero IPv4 address stands for no particular host: it asks about the default route.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    return reachabilityWithAddress(reinterpret_cast<const sockaddr*>(&address));
}

std::shared_ptr<QVReachability> QVReachability::reachabilityForLocalWiFi()
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // The link-local network, which is reached directly without a router. The constant is in host
    // order and the field needs network order.
    address.sin_addr.s_addr = htonl(0xA9FE0000u); // 169.254.0.0
    return reachabilityWithAddress(reinterpret_cast<const sockaddr*>(&address));
}

bool QVReachability::isIpAddress(const std::string& host)
{
    in_addr address {};
    // inet_aton reads IPv4 only, so an IPv6 literal counts as a name here.
    return inet_aton(host.c_str(), &address) != 0;
}

// Gives nullopt unless the host is a numeric IPv4 address; names are left to
// reachabilityWithHostname().
std::optional<sockaddr_in> QVReachability::socketAddressForURL(const NSURL& url)
{
    auto host = url.host().value_or("");
    if (host.empty() || !isIpAddress(host))
        return std::nullopt;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    inet_aton(host.c_str(), &address.sin_addr);
    // A port in the URL wins; without one, https gives 443 and any other scheme, or none, gives
    // 80.
    int port = url.port().value_or(url.scheme() == "https" ? 443 : 80);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

std::shared_ptr<QVReachability> QVReachability::reachabilityWithURL(const NSURL& url)
{
    if (auto address = socketAddressForURL(url))
        return reachabilityWithAddress(reinterpret_cast<const sockaddr*>(&*address));
    return reachabilityWithHostname(url.host().value_or(""));
}

void QVReachability::setReachableBlock(Block block)
{
    std::lock_guard lock(m_mutex);
    m_reachableBlock = std::move(block);
}

void QVReachability::setUnreachableBlock(Block block)
{
    std::lock_guard lock(m_mutex);
    m_unreachableBlock = std::move(block);
}

void QVReachability::setReachabilityBlock(FlagsBlock block)
{
    std::lock_guard lock(m_mutex);
    m_reachabilityBlock = std::move(block);
}

// Keeps a failed read (nullopt) apart from a read that found no flags set (0). The yes-or-no
// questions answer false to both.
std::optional<SCNetworkReachabilityFlags> QVReachability::readFlags() const
{
    SCNetworkReachabilityFlags flags = 0;
    if (!SCNetworkReachabilityGetFlags(m_reachabilityRef, &flags))
        return std::nullopt;
    return flags;
}

bool QVReachability::isReachableWithFlags(SCNetworkReachabilityFlags flags) const
{
    if (!(flags & kSCNetworkReachabilityFlagsReachable))
        return false;
    // Both bits together mean a connection that would still have to be brought up, so the target
    // does not count as reachable. Either bit alone does not rule it out.
    constexpr auto transientAndRequired = kSCNetworkReachabilityFlagsTransientConnection | kSCNetworkReachabilityFlagsConnectionRequired;
    if ((flags & transientAndRequired) == transientAndRequired)
        return false;
    // With cellular use turned off, a target reached over it counts as unreachable, here and in
    // the choice of block on a change.
    if ((flags & kSCNetworkReachabilityFlagsIsWWAN) && !m_reachableOnWWAN)
        return false;
    return true;
}

bool QVReachability::isReachable() const
{
    auto flags = readFlags();
    return flags && isReachableWithFlags(*flags);
}

// Looks at the flags alone: m_reachableOnWWAN does not matter here, unlike in isReachable().
bool QVReachability::isReachableViaWWAN() const
{
    auto flags = readFlags();
    constexpr auto both = kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsIsWWAN;
    return flags && (*flags & both) == both;
}

bool QVReachability::isReachableViaWiFi() const
{
    auto flags = readFlags();
    return flags && (*flags & kSCNetworkReachabilityFlagsReachable) && !(*flags & kSCNetworkReachabilityFlagsIsWWAN);
}

bool QVReachability::isConnectionRequired() const
{
    auto flags = readFlags();
    return flags && (*flags & kSCNetworkReachabilityFlagsConnectionRequired);
}

// The connection must be required and also able to start by itself, on traffic or on demand;
// either of those two bits is enough.
bool QVReachability::isConnectionOnDemand() const
{
    auto flags = readFlags();
    return flags && (*flags & kSCNetworkReachabilityFlagsConnectionRequired)
        && (*flags & (kSCNetworkReachabilityFlagsConnectionOnTraffic | kSCNetworkReachabilityFlagsConnectionOnDemand));
}

bool QVReachability::isInterventionRequired() const
{
    auto flags = readFlags();
    return flags && (*flags & kSCNetworkReachabilityFlagsConnectionRequired) && (*flags & kSCNetworkReachabilityFlagsInterventionRequired);
}

QVReachability::Status QVReachability::currentReachabilityStatus() const
{
    // Asked first so that the rules of isReachableWithFlags() apply: cellular that is turned off
    // gives NotReachable, not ReachableViaWWAN.
    if (!isReachable())
        return NotReachable;
    return isReachableViaWiFi() ? ReachableViaWiFi : ReachableViaWWAN;
}

SCNetworkReachabilityFlags QVReachability::reachabilityFlags() const
{
    return readFlags().value_or(0);
}

std::string QVReachability::currentReachabilityString() const
{
    // Indexed by the Status value, so the order must match that enum. The texts are also the
    // localization keys.
    static constexpr const char* kTexts[] = { "No Connection", "Cellular", "WiFi" };
    return NSBundle::mainBundle()->localizedStringForKey(kTexts[currentReachabilityStatus()], "");
}

// One letter for each set flag and a dash for each clear one, for logs. Reachable over cellular
// with no other flag gives "WR -------"; flags that cannot be read give "-- -------".
std::string QVReachability::currentReachabilityFlags() const
{
    auto flags = reachabilityFlags();
    auto bit = [flags](SCNetworkReachabilityFlags mask, char letter) { return (flags & mask) ? letter : '-'; };
    return stringWithFormat("%c%c %c%c%c%c%c%c%c",
        bit(kSCNetworkReachabilityFlagsIsWWAN, 'W'), bit(kSCNetworkReachabilityFlagsReachable, 'R'),
        bit(kSCNetworkReachabilityFlagsConnectionRequired, 'c'), bit(kSCNetworkReachabilityFlagsTransientConnection, 't'),
        bit(kSCNetworkReachabilityFlagsInterventionRequired, 'i'), bit(kSCNetworkReachabilityFlagsConnectionOnTraffic, 'C'),
        bit(kSCNetworkReachabilityFlagsConnectionOnDemand, 'D'), bit(kSCNetworkReachabilityFlagsIsLocalAddress, 'l'),
        bit(kSCNetworkReachabilityFlagsIsDirect, 'd'));
}

std::string QVReachability::description() const
{
    return stringWithFormat("<%@: %#x (%@)>", className(), static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this)), currentReachabilityFlags());
}

// Runs on the serial queue. info is the bare pointer set in startNotifier(), so the monitor must
// outlive the registration.
void QVReachability::callback(const SCNetworkReachabilityRef&, SCNetworkReachabilityFlags flags, void* info)
{
    if (auto* reachability = static_cast<QVReachability*>(info))
        reachability->reachabilityChanged(flags);
}

// Returns true at once when already running. The monitor must be owned by a shared_ptr, as the
// factories make it, because it takes a shared reference to itself.
bool QVReachability::startNotifier()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_reachabilityObject)
            return true;
    }
    SCNetworkReachabilityContext context;
    context.info = this;
    if (!SCNetworkReachabilitySetCallback(m_reachabilityRef, &QVReachability::callback, &context)) {
        std::lock_guard lock(m_mutex);
        m_reachabilityObject = nullptr;
        return false;
    }
    if (!SCNetworkReachabilitySetDispatchQueue(m_reachabilityRef, m_reachabilitySerialQueue)) {
        // Undoes the callback set above, so a failed start leaves no registration pointing at this
        // monitor.
        SCNetworkReachabilitySetCallback(m_reachabilityRef, nullptr, nullptr);
        std::lock_guard lock(m_mutex);
        m_reachabilityObject = nullptr;
        return false;
    }
    std::lock_guard lock(m_mutex);
    // This reference keeps the monitor alive for the callback's bare pointer, and being non-null
    // is what isNotifying() reports. Only stopNotifier() releases it after a successful start.
    m_reachabilityObject = sharedFrom(this);
    return true;
}

// Unregisters first, then drains the queue, then lets go of the self-reference. The wait is on the
// serial queue, where the blocks run, so a block must not call this.
void QVReachability::stopNotifier()
{
    SCNetworkReachabilitySetCallback(m_reachabilityRef, nullptr, nullptr);
    SCNetworkReachabilitySetDispatchQueue(m_reachabilityRef, nullptr);
    // Changes already queued name this monitor: let them run while it is still held.
    m_reachabilitySerialQueue->sync([] { });
    // Declared before the lock so that it is destroyed after it. If this was the last reference,
    // the monitor and its mutex go away only once the mutex is unlocked.
    std::shared_ptr<QVReachability> self;
    std::lock_guard lock(m_mutex);
    self = std::move(m_reachabilityObject);
}

bool QVReachability::isNotifying() const
{
    std::lock_guard lock(m_mutex);
    return m_reachabilityObject != nullptr;
}

void QVReachability::reachabilityChanged(SCNetworkReachabilityFlags flags)
{
    // Copies are taken under the lock and called without it, so a block may set blocks or call
    // isNotifying().
    Block reachable, unreachable;
    FlagsBlock changed;
    {
        std::lock_guard lock(m_mutex);
        reachable = m_reachableBlock;
        unreachable = m_unreachableBlock;
        changed = m_reachabilityBlock;
    }
    if (isReachableWithFlags(flags)) {
        if (reachable)
            reachable(*this);
    } else if (unreachable) {
        unreachable(*this);
    }
    // Runs on every change, after the reachable or unreachable block, and gets the raw flags.
    if (changed)
        changed(*this, flags);
    // The post holds the monitor, so observers may read it while they are told.
    auto self = sharedFrom(this);
    dispatch_async(dispatch_get_main_queue(), [self] {
        NSNotificationCenter::defaultCenter().postNotificationName(kChangedNotification, self.get());
    });
}
