#pragma once

#include "runtime/NSObject.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

// A weakly held target and one of its member functions, called with the sender (a control,
// a recognizer, a bar item). The action is identified by its member-function pointer so that
// it can be removed again.
class TargetAction {
public:
    template<typename T, typename Sender>
    static TargetAction make(const std::shared_ptr<T>& target, void (T::*action)(Sender*))
    {
        static_assert(std::is_base_of_v<NSObject, T>, "targets are objects");
        return TargetAction(target, keyOf(action), [action](NSObject& object, NSObject& sender) {
            (static_cast<T&>(object).*action)(dynamic_cast<Sender*>(&sender));
        });
    }

    template<typename T>
    static TargetAction make(const std::shared_ptr<T>& target, void (T::*action)())
    {
        static_assert(std::is_base_of_v<NSObject, T>, "targets are objects");
        return TargetAction(target, keyOf(action), [action](NSObject& object, NSObject&) { (static_cast<T&>(object).*action)(); });
    }

    template<typename Action>
    static std::string keyOf(Action action)
    {
        std::string key(typeid(Action).name());
        key.append(reinterpret_cast<const char*>(&action), sizeof(action));
        return key;
    }

    // False when the target is gone.
    bool invoke(NSObject& sender) const
    {
        auto target = m_target.lock();
        if (!target)
            return false;
        m_invoke(*target, sender);
        return true;
    }

    std::shared_ptr<NSObject> target() const { return m_target.lock(); }
    bool isTarget(const NSObject* target) const { return m_targetAddress == target; }
    bool isAlive() const { return !m_target.expired(); }
    const std::string& actionKey() const { return m_actionKey; }

private:
    TargetAction(const std::shared_ptr<NSObject>& target, std::string key, std::function<void(NSObject&, NSObject&)> invoke)
        : m_target(target), m_targetAddress(target.get()), m_actionKey(std::move(key)), m_invoke(std::move(invoke))
    {
    }

    std::weak_ptr<NSObject> m_target;
    const NSObject* m_targetAddress;
    std::string m_actionKey;
    std::function<void(NSObject&, NSObject&)> m_invoke;
};
