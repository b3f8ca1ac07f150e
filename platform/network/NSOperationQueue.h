#pragma once

#include "runtime/NSObject.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

inline constexpr long NSOperationQueueDefaultMaxConcurrentOperationCount = -1;

// Runs blocks on the threads every queue shares (OperationThreadPool), at most
// maxConcurrentOperationCount at a time, in the order they were added. The main queue runs them
// on the main run loop. Blocks added before the queue goes away still run.
class NSOperationQueue : public NSObject {
public:
    static std::shared_ptr<NSOperationQueue> make(std::string name = {});
    static std::shared_ptr<NSOperationQueue> mainQueue();
    // The queue running the calling block, if any.
    static NSOperationQueue* currentQueue();

    ~NSOperationQueue() override;

    long maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(long count);
    const std::string& name() const { return m_name; }
    void addOperationWithBlock(std::function<void()> block);
    // Operations added and not yet finished.
    std::size_t operationCount() const;
    void waitUntilAllOperationsAreFinished() const;

    struct State;
    explicit NSOperationQueue(std::string name, bool isMain);

private:
    std::string m_name;
    bool m_isMain;
    std::shared_ptr<State> m_state;
};
