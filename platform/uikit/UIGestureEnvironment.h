#pragma once

#include "UIGestureRecognizer.h"

#include <memory>
#include <vector>

class UIEvent;
class UIWindow;

// Routes touch events: each new touch goes to the enabled recognizers of the touched view
// and its ancestors (those whose delegate accepts it), then to the view itself. It arbitrates
// between recognizers: vetoes, failure requirements, exclusion unless simultaneous, and
// taking touches away from views.
class UIGestureEnvironment {
public:
    static UIGestureEnvironment& shared();

    void deliver(UIWindow& window, UIEvent& event);
    void requestState(UIGestureRecognizer& recognizer, UIGestureRecognizerState state);
    // Detached or disabled: an active gesture is cancelled, a possible one fails.
    void recognizerLeavesGesture(UIGestureRecognizer& recognizer);

private:
    UIGestureEnvironment() = default;

    std::vector<std::shared_ptr<UIGestureRecognizer>> collectRecognizers(const std::shared_ptr<UITouch>& touch);
    bool shouldBegin(UIGestureRecognizer& recognizer);
    bool simultaneous(UIGestureRecognizer& a, UIGestureRecognizer& b);
    bool requiresFailure(UIGestureRecognizer& waiting, UIGestureRecognizer& other);
    void begin(UIGestureRecognizer& recognizer, UIGestureRecognizerState state);
    void fail(UIGestureRecognizer& recognizer);
    void resolveWaiting();
    void takeTouchesFromViews(UIGestureRecognizer& recognizer);
    bool hasActiveTouches() const;
    void cleanUp();

    std::vector<std::shared_ptr<UIGestureRecognizer>> m_recognizers;
    int m_delivering { 0 };
};
