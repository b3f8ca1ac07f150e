#pragma once

#include "graphics/CGGeometry.h"

#include <functional>
#include <string>

class UIScrollView;
class UITableView;
class UINavigationController;
class UIView;
class UIViewController;
class UIWindow;
struct NSIndexPath;

// A finger on a window's navigation stack, for the demo's tours and the screen tests: taps,
// drags and keys go through hit testing (TouchInjector), and each gesture is followed by a wait
// on what it should bring about, on whatever clock the caller's wait runs. Main thread only.
class Finger {
public:
    // True once the condition holds; false when that many seconds pass first.
    using Wait = std::function<bool(const std::function<bool()>& condition, double seconds)>;
    // Long enough for a push or pop, and for the answer it waits on to reach the main queue.
    static constexpr double kScreenWait = 10;

    Finger(UIWindow& window, UINavigationController& navigation, Wait wait);

    bool waitFor(const std::function<bool()>& condition, double seconds) const { return m_wait(condition, seconds); }
    UIViewController* top() const;
    // Waits for a screen of that type on top, and for it to stand still; null when none comes.
    template<typename Screen> Screen* waitForTop(double seconds = kScreenWait) const
    {
        Screen* screen = nullptr;
        waitFor([&] { return (screen = dynamic_cast<Screen*>(top())) != nullptr; }, seconds);
        // Touches are ignored while the screen still slides in.
        if (screen && !waitForStill())
            return nullptr;
        return screen;
    }
    // Until no push or pop slides the screens any more; false when one never ends.
    bool waitForStill() const;
    // A tap on the bar's back button, and the pop it makes; false when there is none to tap.
    bool tapBack() const;
    // Back through the bar's back button until the screen is on top; false when it never is.
    bool backTo(const UIViewController* screen) const;
    // Drags the table until the row is wholly in view, under the bars; false when it never is.
    bool scrollToRow(UITableView& table, const NSIndexPath& path) const;
    // Brings the row into view, then taps it.
    bool tapRow(UITableView& table, const NSIndexPath& path) const;
    // Drags the scroll view until the view in it is wholly in the window; false when it never is.
    bool dragIntoView(UIScrollView& scrollView, const UIView& view) const;
    // Until a drag and its deceleration have ended.
    bool waitForScrollingToEnd(UIScrollView& scrollView) const;
    // Types the code into the field that has the keyboard; false when none has it.
    bool typeCode(const std::string& code) const;

private:
    // A slow drag along the visible rectangle's middle, without a fling: `distance` down
    // (negative: up), held still at the end so the content stops where the finger lifts.
    void drag(CGRect visible, CGFloat distance) const;

    UIWindow& m_window;
    UINavigationController& m_navigation;
    Wait m_wait;
};
