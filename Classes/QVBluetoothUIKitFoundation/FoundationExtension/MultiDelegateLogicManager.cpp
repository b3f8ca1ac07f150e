/*
 * Keeps an ordered list of weak wrappers around delegates, guarded by one mutex. Public methods
 * take the lock, and the private helpers rely on it being held already, because std::mutex cannot
 * be locked twice by one thread. Dead entries are dropped lazily, when a call other than the full
 * clear goes through the list.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/MultiDelegateLogicManager.h"

#include <algorithm>

void MultiDelegateLogicManager::addDelegate(const std::shared_ptr<NSObject>& delegate)
{
    if (!delegate)
        return;
    std::lock_guard lock(m_lock);
    cleanNilObejcts();
    // Identity is the object's address, so adding a delegate twice keeps its first position.
    bool present = std::ranges::any_of(m_managerDelegates, [&](const auto& wrapper) { return wrapper->refersTo(delegate.get()); });
    if (!present)
        m_managerDelegates.push_back(wrapObejct(delegate));
}

void MultiDelegateLogicManager::removeDlegate(const NSObject* delegate)
{
    std::lock_guard lock(m_lock);
    cleanNilObejcts();
    std::erase_if(m_managerDelegates, [delegate](const auto& wrapper) { return wrapper->refersTo(delegate); });
}

std::vector<std::shared_ptr<NSObject>> MultiDelegateLogicManager::getDelegates()
{
    std::lock_guard lock(m_lock);
    return allNonNilObejcts();
}

// The index counts entries left after the cleanup, so it can shift between calls as delegates die.
std::shared_ptr<NSObject> MultiDelegateLogicManager::deleageAtIndex(std::size_t index)
{
    std::shared_ptr<MDLMWeakObjectWrapper> wrapper;
    {
        std::lock_guard lock(m_lock);
        cleanNilObejcts();
        if (index >= m_managerDelegates.size())
            return nullptr;
        wrapper = m_managerDelegates[index];
    }
    // The copied wrapper outlives the lock, but the delegate may not, so a valid index can still
    // give nullptr.
    return wrapper->weakObject();
}

void MultiDelegateLogicManager::removeAllDelegates()
{
    std::lock_guard lock(m_lock);
    m_managerDelegates.clear();
}

std::shared_ptr<MDLMWeakObjectWrapper> MultiDelegateLogicManager::wrapObejct(const std::shared_ptr<NSObject>& object)
{
    return std::make_shared<MDLMWeakObjectWrapper>(object);
}

void MultiDelegateLogicManager::cleanNilObejcts()
{
    std::erase_if(m_managerDelegates, [](const auto& wrapper) { return !wrapper->weakObject(); });
}

std::vector<std::shared_ptr<NSObject>> MultiDelegateLogicManager::allNonNilObejcts()
{
    cleanNilObejcts();
    std::vector<std::shared_ptr<NSObject>> delegates;
    delegates.reserve(m_managerDelegates.size());
    for (const auto& wrapper : m_managerDelegates) {
        // The lock guards the list, not the delegates' lifetimes, so one may die after the cleanup
        // and is tested again.
        if (auto delegate = wrapper->weakObject())
            delegates.push_back(std::move(delegate));
    }
    return delegates;
}
