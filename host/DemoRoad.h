#pragma once

#include "DemoScreenBook.h"

#include "uikit/Finger.h"

#include <functional>
#include <string>

class DemoPacer;
class UINavigationController;
class UIView;
class UIWindow;

// What every road of the tour walks with: the host window's navigation stack, a finger on it
// that waits on the demo's clock, and the camera. A road is one class deriving from this, one
// walk through the screens a user takes for one purpose. Main thread only.
class DemoRoad {
public:
    // Pictures what the user sees now: a name, the step that led there, the road's part of the book.
    using Picture = std::function<void(const std::string& name, const std::string& step, DemoScreenBook::Road road)>;
    // Makes the maker server fail the next request of that name ("DataPage", a route's name...)
    // in the fault table's way ("http500", "drop", "code"); false when the server took no fault.
    using FaultSetter = std::function<bool(const std::string& request, const std::string& kind)>;

    DemoRoad(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture);
    DemoRoad(const DemoRoad&) = delete;
    DemoRoad& operator=(const DemoRoad&) = delete;

protected:
    void picture(const std::string& name, const std::string& step, DemoScreenBook::Road road = DemoScreenBook::Road::Main) const;
    // Lets that much of the demo's time pass, for what no condition tells the end of.
    void settle(double seconds) const;
    // Until the alert on top has come in and stands still.
    bool waitForAlert() const;
    // The framework's hint texts, as the configured language shows them.
    static bool showsHint(const UIView& view, const std::string& text);

    DemoPacer& m_pacer;
    UIWindow& m_window;
    UINavigationController& m_navigation;
    Finger m_finger;

private:
    Picture m_picture;
};
