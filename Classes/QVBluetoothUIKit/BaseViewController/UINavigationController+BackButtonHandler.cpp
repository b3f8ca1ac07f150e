/*
 * Decides, for a back tap, whether the navigation bar may drop its top item, by asking the top
 * screen. The override is installed once and applies to every navigation controller.
 */
#include "UINavigationController+BackButtonHandler.h"

#include "dispatch/DispatchQueue.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"

namespace {

constexpr double kRestoreAlphaDuration = 0.25;

bool navigationBarShouldPopItem(UINavigationController& navigation, UINavigationBar& bar)
{
    // The controller went first: the pop came from code, the bar only catches up.
    if (navigation.viewControllers().size() < bar.items().size())
        return true;

    bool shouldPop = true;
    // A missing top controller also casts to null, which leaves the answer at true.
    if (auto* handler = dynamic_cast<BackButtonHandlerProtocol*>(navigation.topViewController()))
        shouldPop = handler->navigationShouldPopOnBackButton();

    if (shouldPop) {
        std::weak_ptr<UINavigationController> weakNavigation = std::static_pointer_cast<UINavigationController>(navigation.shared_from_this());
        // The tap itself is answered with false and the real pop is queued. With 3 controllers and
        // 3 items, the queued pop leaves 2 controllers against 3 items, so the size check above
        // then lets the bar follow without asking the screen again.
        DispatchQueue::main()->async([weakNavigation] {
            if (auto strongNavigation = weakNavigation.lock())
                strongNavigation->popViewControllerAnimated(true);
        });
        return false;
    }

    // The bar began fading the back item out; bring its parts back.
    std::vector<std::shared_ptr<UIView>> fading;
    // Strictly between 0 and 1 means caught in mid-fade; views hidden on purpose at 0 stay hidden.
    for (const auto& subview : bar.subviews())
        if (subview->alpha() > 0 && subview->alpha() < 1)
            fading.push_back(subview);
    if (!fading.empty())
        UIView::animateWithDuration(kRestoreAlphaDuration, [fading] {
            for (const auto& view : fading)
                view->setAlpha(1);
        });
    return false;
}

} // namespace

void installBackButtonHandler()
{
    static const bool installed = [] {
        UINavigationController::setNavigationBarShouldPopItemOverride(
            [](UINavigationController& navigation, UINavigationBar& bar, UINavigationItem&) { return navigationBarShouldPopItem(navigation, bar); });
        return true;
    }();
    (void)installed;
}
