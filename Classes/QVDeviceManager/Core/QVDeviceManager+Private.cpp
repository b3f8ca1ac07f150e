/*
 * Chooses where a block runs: at once or queued on the main thread, or queued on the manager's
 * serial queue; empty blocks are dropped.
 */
#include "QVDeviceManager/Core/QVDeviceManager.h"

#include "dispatch/RunLoop.h"

void QVDeviceManager::runMainBlock(std::function<void()> block)
{
    if (!block)
        return;
    if (RunLoop::isMainThread())
        block();
    else
        dispatch_async(dispatch_get_main_queue(), std::move(block));
}

void QVDeviceManager::runBlockInIsolationQueue(std::function<void()> block)
{
    if (block)
        dispatch_async(m_isolationQueue, std::move(block));
}
