#pragma once

#include <functional>
#include <memory>
#include <vector>

class TKAlertViewController;

// The stack of alerts: in the order they were shown, the last one on top. An alert is held
// here from its show to its dismissal, also while it waits behind a newer one.
class TKAlertManager {
public:
    static const std::vector<std::shared_ptr<TKAlertViewController>>& alertSheetStack();
    // The flag is not used.
    static void addToStack(const std::shared_ptr<TKAlertViewController>& alert, bool dontDimBackground);
    static void removeFromStack(const TKAlertViewController& alert);
    static bool stackContainsAlert(const TKAlertViewController& alert);
    // The first shown alert from the bottom of the stack.
    static std::shared_ptr<TKAlertViewController> visibleAlert();
    static std::shared_ptr<TKAlertViewController> topMostAlert();
    // The top-most alert hides until the alerts above it are gone; false without one.
    static bool hideTopMostAlertAnimated(bool animated);
    // The top-most alert hides and leaves the stack without a delegate message, a handler or
    // another alert coming back; the completion hears true then, false without one. Returns false.
    static bool cancelTopMostAlertAnimated(bool animated, std::function<void(bool)> completion);
    static bool cancelTopMostAlertAnimated(bool animated);
    // One after the other until none is left; true when there was none.
    static bool cancelAllAlertsAnimated(bool animated);

    // --- For the alerts ---
    // Puts the alert on top: a shown alert below hides for it and hands over once hidden,
    // otherwise the alert pops up at once.
    static void showAlert(const std::shared_ptr<TKAlertViewController>& alert);
    // After a hide for a newer alert: the alert above it pops up, or the dimming goes with none.
    static void alertDidHide(const TKAlertViewController& alert);
    // After a dismissal: the alert leaves the stack and the one now on top comes back.
    static void alertDidDismiss(const TKAlertViewController& alert);
};
