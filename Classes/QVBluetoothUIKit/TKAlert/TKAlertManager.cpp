/*
 * Keeps the alerts in one stack, newest last, and passes the screen between them. showAlert pushes
 * the new alert and asks a shown one to hide; after that hide, alertDidHide pops up the next one
 * above. A dismissal goes through alertDidDismiss, which takes the alert out and brings back the
 * one now on top. The stack is the only state and is used on the main thread only.
 */
#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"

#include "QVBluetoothUIKit/TKAlert/TKAlertOverlayWindow.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "dispatch/MainThread.h"

#include <algorithm>

namespace {

std::vector<std::shared_ptr<TKAlertViewController>>& stack()
{
    assertMainThread();
    static auto* s_stack = new std::vector<std::shared_ptr<TKAlertViewController>>();
    return *s_stack;
}

} // namespace

// The live stack, not a copy: showing or dismissing an alert while looping over it can invalidate
// the loop.
const std::vector<std::shared_ptr<TKAlertViewController>>& TKAlertManager::alertSheetStack()
{
    return stack();
}

void TKAlertManager::addToStack(const std::shared_ptr<TKAlertViewController>& alert, bool)
{
    if (alert)
        stack().push_back(alert);
}

void TKAlertManager::removeFromStack(const TKAlertViewController& alert)
{
    std::erase_if(stack(), [&alert](const auto& entry) { return entry.get() == &alert; });
}

bool TKAlertManager::stackContainsAlert(const TKAlertViewController& alert)
{
    const auto& alerts = stack();
    return std::any_of(alerts.begin(), alerts.end(), [&alert](const auto& entry) { return entry.get() == &alert; });
}

std::shared_ptr<TKAlertViewController> TKAlertManager::visibleAlert()
{
    for (const auto& alert : stack())
        if (alert->isVisible())
            return alert;
    return nullptr;
}

std::shared_ptr<TKAlertViewController> TKAlertManager::topMostAlert()
{
    const auto& alerts = stack();
    return alerts.empty() ? nullptr : alerts.back();
}

bool TKAlertManager::hideTopMostAlertAnimated(bool animated)
{
    auto top = topMostAlert();
    if (!top)
        return false;
    top->temporarilyHideAnimated(animated);
    return true;
}

bool TKAlertManager::cancelTopMostAlertAnimated(bool animated, std::function<void(bool)> completion)
{
    auto top = topMostAlert();
    if (!top) {
        if (completion)
            completion(false);
        return false;
    }
    top->cancelAnimated(animated, std::move(completion));
    return false;
}

bool TKAlertManager::cancelTopMostAlertAnimated(bool animated)
{
    return cancelTopMostAlertAnimated(animated, nullptr);
}

bool TKAlertManager::cancelAllAlertsAnimated(bool animated)
{
    if (stack().empty())
        return true;
    // Each completion cancels the next top, so with three alerts the fourth call finds the stack
    // empty and ends. This relies on an alert having left the stack when its completion hears
    // true; false stops the chain.
    cancelTopMostAlertAnimated(animated, [animated](bool cancelled) {
        if (cancelled)
            cancelAllAlertsAnimated(animated);
    });
    return false;
}

void TKAlertManager::showAlert(const std::shared_ptr<TKAlertViewController>& alert)
{
    // Both are read before the push, or top would be the new alert itself.
    auto top = topMostAlert();
    bool shown = visibleAlert() != nullptr;
    // On the stack before the older one hides, so that a hide without animation finds it there
    // to hand over to.
    addToStack(alert, false);
    if (shown && top) {
        top->temporarilyHideAnimated(true);
        return;
    }
    alert->rePopup();
}

void TKAlertManager::alertDidHide(const TKAlertViewController& alert)
{
    const auto& alerts = stack();
    auto it = std::find_if(alerts.begin(), alerts.end(), [&alert](const auto& entry) { return entry.get() == &alert; });
    if (it != alerts.end() && std::next(it) != alerts.end()) {
        // Holds its own pointer, as popping up may change the stack under the iterator.
        auto next = *std::next(it);
        next->rePopup();
        return;
    }
    TKAlertOverlayWindow::defaultWindow()->reduceAlphaIfEmpty();
}

void TKAlertManager::alertDidDismiss(const TKAlertViewController& alert)
{
    // The stack may hold the last reference, so the alert must not be touched after this.
    removeFromStack(alert);
    if (auto top = topMostAlert())
        top->rePopup();
}
