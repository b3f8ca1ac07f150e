#include "uikit/Finger.h"

#include "uikit/TouchInjector.h"
#include "uikit/UIButton.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIPanGestureRecognizer.h"
#include "uikit/UITableView.h"
#include "uikit/UIWindow.h"

#include <algorithm>

namespace {

// A scroll view comes to rest well within this after the finger lifts.
constexpr double kScrollWait = 3;
// How many drags a row or a view may take to come into sight.
constexpr int kMostDrags = 20;

}

Finger::Finger(UIWindow& window, UINavigationController& navigation, Wait wait)
    : m_window(window)
    , m_navigation(navigation)
    , m_wait(std::move(wait))
{
}

UIViewController* Finger::top() const
{
    return m_navigation.topViewController();
}

bool Finger::waitForStill() const
{
    const bool still = waitFor([&] { return !m_navigation.transitionCoordinator(); }, kScreenWait);
    m_window.layoutIfNeeded();
    return still;
}

bool Finger::tapBack() const
{
    const auto& back = m_navigation.navigationBar()->backButton();
    auto* before = top();
    if (!back || back->isHidden() || !TouchInjector::tapView(*back))
        return false;
    return waitFor([&] { return top() != before; }, kScreenWait) && waitForStill();
}

bool Finger::backTo(const UIViewController* screen) const
{
    while (top() != screen) {
        if (!tapBack())
            return false;
    }
    return true;
}

void Finger::drag(CGRect visible, CGFloat distance) const
{
    const CGPoint start { visible.midX(), visible.midY() - distance / 2 };
    const CGPoint end { start.x, start.y + distance };
    TouchInjector::panAlongPath({ start, end, end }, 0.4);
}

bool Finger::scrollToRow(UITableView& table, const NSIndexPath& path) const
{
    for (int drags = 0; drags < kMostDrags; ++drags) {
        // Measured again each time: a screen just pushed is laid out only now.
        m_window.layoutIfNeeded();
        // Inside the window, and not under the bars the table's insets leave room for.
        const UIEdgeInsets insets = table.adjustedContentInset();
        CGRect inTable = table.bounds();
        inTable.origin.y += insets.top;
        inTable.size.height -= insets.top + insets.bottom;
        const CGRect visible = CGRectIntersection(table.convertRectToView(inTable, nullptr), m_window.bounds());
        const CGRect row = table.convertRectToView(table.rectForRowAtIndexPath(path), nullptr);
        if (row.minY() >= visible.minY() && row.maxY() <= visible.maxY())
            break;
        // As far as the row is away, past the finger's slop, at most a third of the table.
        const CGFloat away = row.minY() < visible.minY() ? visible.minY() - row.minY() : row.maxY() - visible.maxY();
        drag(visible, (row.minY() < visible.minY() ? 1 : -1) * std::min(visible.height() / 3, away + 8 + UIPanGestureRecognizer::kHysteresis));
        waitForScrollingToEnd(table);
    }
    return table.cellForRowAtIndexPath(path) != nullptr;
}

bool Finger::tapRow(UITableView& table, const NSIndexPath& path) const
{
    if (!scrollToRow(table, path))
        return false;
    auto cell = table.cellForRowAtIndexPath(path);
    return cell && TouchInjector::tapView(*cell);
}

bool Finger::dragIntoView(UIScrollView& scrollView, const UIView& view) const
{
    for (int drags = 0; drags < kMostDrags; ++drags) {
        m_window.layoutIfNeeded();
        const CGRect visible = CGRectIntersection(scrollView.convertRectToView(scrollView.bounds(), nullptr), m_window.bounds());
        const CGRect frame = view.convertRectToView(view.bounds(), nullptr);
        if (frame.maxY() <= visible.maxY() && frame.minY() >= visible.minY())
            return true;
        // Far enough to get past the finger's slop, not so far that the view passes out of sight.
        const CGFloat away = frame.minY() < visible.minY() ? visible.minY() - frame.minY() : frame.maxY() - visible.maxY();
        drag(visible, (frame.minY() < visible.minY() ? 1 : -1) * std::min(visible.height() / 3, std::max<CGFloat>(away + 8, 40)));
        waitForScrollingToEnd(scrollView);
    }
    return false;
}

bool Finger::waitForScrollingToEnd(UIScrollView& scrollView) const
{
    const bool ended = waitFor([&] { return !scrollView.isDragging() && !scrollView.isDecelerating(); }, kScrollWait);
    m_window.layoutIfNeeded();
    return ended;
}

bool Finger::typeCode(const std::string& code) const
{
    return TouchInjector::typeText(code);
}
