/*
 * Keeps weakly held listeners for any object, grouped by protocol type. The table hangs on the
 * owner as an associated object and is created on first use. Adding, removing and listing each
 * fetch the table and work under its lock, and most of them also sweep out listeners that have
 * died.
 */
#include "QVDeviceManager/Utils/NSObject+JXMultiDelegate.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// The listener table of one owner, with the lock that guards it.
struct JXProtocolTable {
    std::mutex semaphore;
    std::map<std::type_index, std::vector<JXMutiDelegateWeak>> protocolDic;
};

// Only the address serves as the key of the associated object; the value is not used.
const char jx_protocolDic = 0;

std::shared_ptr<JXProtocolTable> protocolTable(NSObject& owner)
{
    if (auto* table = owner.associated<std::shared_ptr<JXProtocolTable>>(&jx_protocolDic))
        return *table;
    // Two first users must end up with the same table: look again under the lock.
    static std::mutex s_creation;
    // One lock serves all owners, but it is taken only while an owner has no table yet.
    std::lock_guard lock(s_creation);
    if (auto* table = owner.associated<std::shared_ptr<JXProtocolTable>>(&jx_protocolDic))
        return *table;
    auto table = std::make_shared<JXProtocolTable>();
    owner.setAssociatedObject(&jx_protocolDic, table);
    return table;
}

void cleanNilObjects(JXProtocolTable& table)
{
    // The mutex is not recursive, so callers must not hold it when they call this.
    std::lock_guard lock(table.semaphore);
    for (auto& [protocol, listeners] : table.protocolDic)
        std::erase_if(listeners, [](const JXMutiDelegateWeak& listener) { return listener.isReleased(); });
}

} // namespace

void jx_addDelegate(NSObject& owner, const JXMutiDelegateWeak& listener, std::type_index protocol)
{
    auto table = protocolTable(owner);
    cleanNilObjects(*table);
    std::lock_guard lock(table->semaphore);
    auto& listeners = table->protocolDic[protocol];
    // Adding the same live object twice for one protocol leaves one entry; under two protocols it
    // gets one in each.
    bool present = std::any_of(listeners.begin(), listeners.end(), [&](const JXMutiDelegateWeak& held) { return held.isEqual(listener); });
    if (!present && !listener.isReleased())
        listeners.push_back(listener);
}

void jx_removeDelegate(NSObject& owner, const void* listener, std::type_index protocol)
{
    auto table = protocolTable(owner);
    {
        // The inner block releases the lock before the sweep below takes it again; without it the
        // thread would lock itself out.
        std::lock_guard lock(table->semaphore);
        auto found = table->protocolDic.find(protocol);
        if (found != table->protocolDic.end())
            std::erase_if(found->second, [&](const JXMutiDelegateWeak& held) { return held.holds(listener); });
    }
    cleanNilObjects(*table);
}

void jx_removeAllDelegatesForProtocol(NSObject& owner, std::type_index protocol)
{
    auto table = protocolTable(owner);
    {
        std::lock_guard lock(table->semaphore);
        table->protocolDic.erase(protocol);
    }
    cleanNilObjects(*table);
}

void jx_removeAllDegatesForAllProtocols(NSObject& owner)
{
    auto table = protocolTable(owner);
    std::lock_guard lock(table->semaphore);
    table->protocolDic.clear();
}

std::vector<std::shared_ptr<void>> jx_delegatesForProtocol(NSObject& owner, std::type_index protocol)
{
    auto table = protocolTable(owner);
    cleanNilObjects(*table);
    std::vector<std::shared_ptr<void>> targets;
    std::lock_guard lock(table->semaphore);
    auto found = table->protocolDic.find(protocol);
    if (found == table->protocolDic.end())
        return targets;
    targets.reserve(found->second.size());
    for (const auto& listener : found->second) {
        // A listener can die between the sweep and this point, so the pointer is tested again. The
        // strong pointers returned keep the listeners alive while the caller uses them, and the
        // lock is released by then, so a listener may add or remove delegates when it is called.
        if (auto target = listener.target())
            targets.push_back(std::move(target));
    }
    return targets;
}
