#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"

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
    cancelTopMostAlertAnimated(animated, [animated](bool cancelled) {
        if (cancelled)
            cancelAllAlertsAnimated(animated);
    });
    return false;
}
