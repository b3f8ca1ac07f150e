#pragma once

#include <memory>

// A listener held weakly. Two wrappers are equal when they hold the same live object; a
// wrapper whose listener is gone equals nothing, so a new object at a freed address is never
// taken for the old one.
class JXMutiDelegateWeak {
public:
    template<typename T>
    static JXMutiDelegateWeak proxyWithTarget(const std::shared_ptr<T>& target)
    {
        return JXMutiDelegateWeak(std::shared_ptr<void>(target), target.get());
    }

    // Null once the listener is gone.
    std::shared_ptr<void> target() const { return m_target.lock(); }
    bool isReleased() const { return m_target.expired(); }
    // Same object as the given address, while this listener lives.
    bool holds(const void* address) const { return address && address == m_address && !isReleased(); }
    bool isEqual(const JXMutiDelegateWeak& other) const { return !other.isReleased() && holds(other.m_address); }

private:
    JXMutiDelegateWeak(const std::shared_ptr<void>& target, const void* address)
        : m_target(target)
        , m_address(address)
    {
    }

    std::weak_ptr<void> m_target;
    const void* m_address;
};
