#pragma once

#include "QVBluetoothUIKitFoundation/FoundationExtension/MDLMWeakObjectWrapper.h"

#include <memory>
#include <mutex>
#include <vector>

// A thread-safe list of weakly held delegates, each once, in order of addition. It never calls
// them: callers take the list and call each one on their own thread.
class MultiDelegateLogicManager : public NSObject {
public:
    void addDelegate(const std::shared_ptr<NSObject>& delegate);
    void removeDlegate(const NSObject* delegate);
    // The delegates still alive.
    std::vector<std::shared_ptr<NSObject>> getDelegates();
    // nullptr past the end.
    std::shared_ptr<NSObject> deleageAtIndex(std::size_t index);
    void removeAllDelegates();

    static std::shared_ptr<MDLMWeakObjectWrapper> wrapObejct(const std::shared_ptr<NSObject>& object);

private:
    // m_lock held.
    void cleanNilObejcts();
    std::vector<std::shared_ptr<NSObject>> allNonNilObejcts();

    std::vector<std::shared_ptr<MDLMWeakObjectWrapper>> m_managerDelegates;
    std::mutex m_lock;
};
