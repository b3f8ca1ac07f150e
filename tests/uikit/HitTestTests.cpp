/*
 * Checks which view a window returns for a touch point. Each test builds a small tree of views,
 * makes the window visible and calls hitTest with window coordinates. Together they cover views
 * that refuse touches, nesting and front-to-back order, children reaching past their parent, and
 * scaled views.
 */
#include "GeometryPrinters.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <functional>

TEST(HitTest, AHiddenWindowTakesNothing)
{
    auto window = UIWindow::make(CGRectMake(0, 0, 320, 480));
    // A new window starts hidden, so even a point inside it finds nothing.
    EXPECT_EQ(window->hitTest({ 10, 10 }, nullptr), nullptr);
    window->setHidden(false);
    EXPECT_EQ(window->hitTest({ 10, 10 }, nullptr), window);
}

TEST(HitTest, SkipsViewsThatCannotTakeTouches)
{
    struct Case {
        const char* name;
        std::function<void(UIView&)> change;
        // When false, the touch must fall through to back, which has the same frame as front.
        bool frontIsHit;
    };
    // The alphas 0.005 and 0.02 lie on either side of the limit below which a view stops taking
    // touches.
    const Case cases[] = {
        { "plain", [](UIView&) {}, true },
        { "hidden", [](UIView& v) { v.setHidden(true); }, false },
        { "nearly transparent", [](UIView& v) { v.setAlpha(0.005); }, false },
        { "faint but visible", [](UIView& v) { v.setAlpha(0.02); }, true },
        { "not interactive", [](UIView& v) { v.setUserInteractionEnabled(false); }, false },
        { "moved away", [](UIView& v) { v.setFrame(CGRectMake(200, 200, 50, 50)); }, false },
    };
    for (const auto& c : cases) {
        // Built anew for each case, so one change cannot carry over into the next.
        auto window = UIWindow::make(CGRectMake(0, 0, 320, 480));
    window->setHidden(false);
        auto back = UIView::make(CGRectMake(0, 0, 100, 100));
        auto front = UIView::make(CGRectMake(0, 0, 100, 100));
        window->addSubview(back);
        window->addSubview(front);
        c.change(*front);
        auto hit = window->hitTest({ 50, 50 }, nullptr);
        EXPECT_EQ(hit, c.frontIsHit ? front : back) << c.name;
    }
}

TEST(HitTest, FindsTheDeepestFrontmostView)
{
    auto window = UIWindow::make(CGRectMake(0, 0, 320, 480));
    window->setHidden(false);
    auto panel = UIView::make(CGRectMake(10, 10, 200, 200));
    auto button = UIView::make(CGRectMake(20, 20, 40, 40));
    auto overlay = UIView::make(CGRectMake(100, 100, 100, 100));
    window->addSubview(panel);
    panel->addSubview(button);
    panel->addSubview(overlay);
    // In window coordinates the button spans 30 to 70 both ways: panel origin 10 plus its own 20,
    // then 40 wide.
    EXPECT_EQ(window->hitTest({ 40, 40 }, nullptr), button);
    EXPECT_EQ(window->hitTest({ 150, 150 }, nullptr), overlay);
    // Inside the panel, which spans 10 to 210, but left of both its children.
    EXPECT_EQ(window->hitTest({ 15, 200 }, nullptr), panel);
    EXPECT_EQ(window->hitTest({ 300, 400 }, nullptr), window);
    EXPECT_EQ(window->hitTest({ 400, 10 }, nullptr), nullptr);
}

TEST(HitTest, ASubviewOutsideItsParentIsNotHit)
{
    auto window = UIWindow::make(CGRectMake(0, 0, 320, 480));
    window->setHidden(false);
    auto parent = UIView::make(CGRectMake(0, 0, 50, 50));
    auto sticking = UIView::make(CGRectMake(40, 40, 50, 50));
    window->addSubview(parent);
    parent->addSubview(sticking);
    // The child spans 40 to 90 and its parent 0 to 50, so this point lies in both.
    EXPECT_EQ(window->hitTest({ 45, 45 }, nullptr), sticking);
    // Inside the child but outside the parent, and a parent that is missed is not searched
    // further.
    EXPECT_EQ(window->hitTest({ 70, 70 }, nullptr), window);
}

TEST(HitTest, FollowsTransformedViews)
{
    auto window = UIWindow::make(CGRectMake(0, 0, 320, 480));
    window->setHidden(false);
    auto view = UIView::make(CGRectMake(100, 100, 20, 20));
    window->addSubview(view);
    view->setTransform(CGAffineTransformMakeScale(4, 4));
    // Scaling works about the centre (110, 110), so 20 points become 80 and the view spans 70 to
    // 150. The point 75 is inside only because of the scale, and 65 is still outside.
    EXPECT_EQ(window->hitTest({ 75, 75 }, nullptr), view);
    EXPECT_EQ(window->hitTest({ 65, 65 }, nullptr), window);
}
