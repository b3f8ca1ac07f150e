#pragma once

#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"

#include <memory>
#include <vector>

class UIView;
class UIWindow;
class UIGestureRecognizer;
class UITouch;

using UITouchSet = std::vector<std::shared_ptr<UITouch>>;

enum class UITouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

// One finger on the screen, from touch-down to lift-off. The view is where it went down; the
// location is kept in the window's coordinates.
class UITouch : public NSObject {
public:
    UITouch(std::shared_ptr<UIWindow> window, std::shared_ptr<UIView> view, CGPoint locationInWindow, double timestamp, int tapCount);

    UITouchPhase phase() const { return m_phase; }
    double timestamp() const { return m_timestamp; }
    int tapCount() const { return m_tapCount; }
    UIView* view() const { return m_view.get(); }
    UIWindow* window() const { return m_window.get(); }
    // In the view's coordinates; the window's when view is null.
    CGPoint locationInView(const UIView* view) const;
    CGPoint previousLocationInView(const UIView* view) const;
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }

    // Used by the event source.
    void moveTo(CGPoint locationInWindow, double timestamp);
    void setPhase(UITouchPhase phase, double timestamp);
    void setGestureRecognizers(std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers) { m_gestureRecognizers = std::move(recognizers); }
    // After a recognizer took the touch over, the view hears no more of it.
    bool isDeliveredToView() const { return m_deliveredToView; }
    void stopDeliveryToView() { m_deliveredToView = false; }

private:
    CGPoint convertFromWindow(CGPoint point, const UIView* view) const;

    std::shared_ptr<UIWindow> m_window;
    std::shared_ptr<UIView> m_view;
    CGPoint m_location;
    CGPoint m_previousLocation;
    double m_timestamp;
    int m_tapCount;
    UITouchPhase m_phase { UITouchPhase::Began };
    std::vector<std::shared_ptr<UIGestureRecognizer>> m_gestureRecognizers;
    bool m_deliveredToView { true };
};
