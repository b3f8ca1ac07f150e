/*
 * Hands each touch event first to the gesture recognizers and then to the touched views, and
 * decides which recognizer may act when several want the same touches. m_recognizers lists those
 * taking part in the current gesture. A recognizer in the Possible state asks for a new one
 * through requestState, which ends in begin, in fail or in a pending state; a failure runs
 * resolveWaiting, which may start or fail those that waited. While an event is being delivered,
 * requestState leaves the clean-up to deliver.
 */
#include "UIGestureEnvironment.h"

#include "dispatch/MainThread.h"
#include "UIEvent.h"
#include "UIView.h"
#include "UIWindow.h"

#include <algorithm>
#include <map>

namespace {

bool isActive(UIGestureRecognizerState state)
{
    return state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Changed;
}

// Possible is neither terminal nor active: a recognizer in that state is still undecided.
bool isTerminal(UIGestureRecognizerState state)
{
    return state == UIGestureRecognizerState::Ended || state == UIGestureRecognizerState::Cancelled || state == UIGestureRecognizerState::Failed;
}

bool isDown(const UITouch& touch)
{
    return touch.phase() != UITouchPhase::Ended && touch.phase() != UITouchPhase::Cancelled;
}

} // namespace

UIGestureEnvironment& UIGestureEnvironment::shared()
{
    static UIGestureEnvironment* environment = new UIGestureEnvironment;
    return *environment;
}

// Walks from the touched view up through its superviews, so recognizers of inner views come first.
// Disabled ones and those whose delegate refuses the touch are left out.
std::vector<std::shared_ptr<UIGestureRecognizer>> UIGestureEnvironment::collectRecognizers(const std::shared_ptr<UITouch>& touch)
{
    std::vector<std::shared_ptr<UIGestureRecognizer>> result;
    for (UIView* view = touch->view(); view; view = view->superview()) {
        for (const auto& recognizer : view->gestureRecognizers()) {
            if (!recognizer->isEnabled())
                continue;
            if (auto delegate = recognizer->delegate(); delegate && !delegate->gestureRecognizerShouldReceiveTouch(*recognizer, *touch))
                continue;
            result.push_back(recognizer);
        }
    }
    return result;
}

void UIGestureEnvironment::deliver(UIWindow&, UIEvent& event)
{
    assertMainThread();
    ++m_delivering;
    const UITouchSet& touches = event.allTouches();

    for (const auto& touch : touches) {
        if (touch->phase() != UITouchPhase::Began)
            continue;
        auto recognizers = collectRecognizers(touch);
        // A recognizer left possible by an earlier gesture (a tap waiting for its next tap)
        // fails when the new touch lands elsewhere.
        for (auto old : std::vector(m_recognizers))
            if (old->state() == UIGestureRecognizerState::Possible && !old->isWaitingToRecognize()
                && std::find(recognizers.begin(), recognizers.end(), old) == recognizers.end()
                && std::none_of(old->trackedTouches().begin(), old->trackedTouches().end(), [](const auto& t) { return isDown(*t); }))
                fail(*old);
        for (const auto& recognizer : recognizers) {
            // A terminal recognizer outside the list is left from an earlier gesture and starts
            // afresh. One still in the list keeps its end state: it tracks the touch, but the loop
            // below passes it by.
            if (isTerminal(recognizer->state()) && std::find(m_recognizers.begin(), m_recognizers.end(), recognizer) == m_recognizers.end())
                recognizer->resetToPossible();
            recognizer->addTrackedTouch(touch);
            if (std::find(m_recognizers.begin(), m_recognizers.end(), recognizer) == m_recognizers.end())
                m_recognizers.push_back(recognizer);
        }
        touch->setGestureRecognizers(std::move(recognizers));
    }

    // Copies the list because handlers can change it, and reads each state afresh, since a
    // recognizer handled earlier in the loop may have made this one fail.
    for (auto recognizer : std::vector(m_recognizers)) {
        auto state = recognizer->state();
        if (!recognizer->isEnabled() || !(state == UIGestureRecognizerState::Possible || isActive(state)))
            continue;
        UITouchSet began, moved, ended, cancelled;
        for (const auto& touch : touches) {
            if (!recognizer->tracks(touch.get()))
                continue;
            switch (touch->phase()) {
            case UITouchPhase::Began:
                began.push_back(touch);
                break;
            case UITouchPhase::Moved:
            // A resting finger counts as moved, so a recognizer tracking two fingers gets both
            // when only one of them moves.
            case UITouchPhase::Stationary:
                moved.push_back(touch);
                break;
            case UITouchPhase::Ended:
                ended.push_back(touch);
                break;
            case UITouchPhase::Cancelled:
                cancelled.push_back(touch);
                break;
            }
        }
        if (!began.empty())
            recognizer->touchesBegan(began, &event);
        // The state is checked again before each further call, as the previous handler may have
        // ended the recognizer.
        if (!moved.empty() && !isTerminal(recognizer->state()))
            recognizer->touchesMoved(moved, &event);
        if (!ended.empty() && !isTerminal(recognizer->state()))
            recognizer->touchesEnded(ended, &event);
        if (!cancelled.empty() && !isTerminal(recognizer->state()))
            recognizer->touchesCancelled(cancelled, &event);
    }

    // Views come after recognizers, so a recognizer that has just begun can take a touch away
    // before its view hears of this event. A view with one new and one moving finger gets two
    // calls, one for each phase.
    std::map<std::pair<UIView*, UITouchPhase>, UITouchSet> byView;
    for (const auto& touch : touches)
        if (touch->isDeliveredToView() && touch->view())
            byView[{ touch->view(), touch->phase() }].push_back(touch);
    for (auto& [key, viewTouches] : byView) {
        auto [view, phase] = key;
        auto keep = view->weak_from_this().lock();
        switch (phase) {
        case UITouchPhase::Began:
            view->touchesBegan(viewTouches, &event);
            break;
        case UITouchPhase::Moved:
        case UITouchPhase::Stationary:
            view->touchesMoved(viewTouches, &event);
            break;
        case UITouchPhase::Ended:
            view->touchesEnded(viewTouches, &event);
            break;
        case UITouchPhase::Cancelled:
            view->touchesCancelled(viewTouches, &event);
            break;
        }
    }
    --m_delivering;
    cleanUp();
}

// All must agree: the recognizer's delegate, its own view, and the other views its touches landed
// on. The last is how an enabled UIControl keeps an ancestor's single tap from beginning.
bool UIGestureEnvironment::shouldBegin(UIGestureRecognizer& recognizer)
{
    if (auto delegate = recognizer.delegate(); delegate && !delegate->gestureRecognizerShouldBegin(recognizer))
        return false;
    if (UIView* view = recognizer.view(); view && !view->gestureRecognizerShouldBegin(recognizer))
        return false;
    for (const auto& touch : recognizer.trackedTouches())
        if (UIView* touched = touch->view(); touched && touched != recognizer.view() && !touched->gestureRecognizerShouldBegin(recognizer))
            return false;
    return true;
}

bool UIGestureEnvironment::simultaneous(UIGestureRecognizer& a, UIGestureRecognizer& b)
{
    if (auto delegate = a.delegate(); delegate && delegate->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(a, b))
        return true;
    if (auto delegate = b.delegate(); delegate && delegate->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(b, a))
        return true;
    return false;
}

// True when the first recognizer may begin only after the second has failed. The rule can come
// from the first one's own list or from either delegate, and the order of the arguments matters.
bool UIGestureEnvironment::requiresFailure(UIGestureRecognizer& waiting, UIGestureRecognizer& other)
{
    for (const auto& required : waiting.failureRequirements())
        if (required.get() == &other)
            return true;
    if (auto delegate = waiting.delegate(); delegate && delegate->gestureRecognizerShouldRequireFailureOfGestureRecognizer(waiting, other))
        return true;
    if (auto delegate = other.delegate(); delegate && delegate->gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(other, waiting))
        return true;
    return false;
}

void UIGestureEnvironment::requestState(UIGestureRecognizer& recognizer, UIGestureRecognizerState state)
{
    auto keep = std::static_pointer_cast<UIGestureRecognizer>(recognizer.shared_from_this());
    auto current = recognizer.state();
    // A terminal state stays until the reset. A repeated Began is dropped, but a repeated Changed
    // passes, so continued movement can be reported.
    if (isTerminal(current) || (current == state && state != UIGestureRecognizerState::Changed))
        return;
    if (current == UIGestureRecognizerState::Possible) {
        if (state == UIGestureRecognizerState::Failed || state == UIGestureRecognizerState::Cancelled) {
            fail(recognizer);
        } else if (state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Ended) {
            // Already waiting, so only the wanted state is updated: Began followed by Ended leaves
            // Ended pending, and that is what begin applies once the wait is over.
            if (recognizer.isWaitingToRecognize()) {
                recognizer.setPendingState(state);
            } else if (!shouldBegin(recognizer)) {
                fail(recognizer);
            } else {
                bool waiting = false, blocked = false;
                auto others = m_recognizers;
                // Explicit requirements outside this gesture count too, as one that is active or
                // has ended must block.
                for (const auto& required : recognizer.failureRequirements())
                    if (std::find(others.begin(), others.end(), required) == others.end())
                        others.push_back(required);
                for (const auto& other : others) {
                    if (other.get() == &recognizer || !requiresFailure(recognizer, *other))
                        continue;
                    // Waits only for recognizers in the gesture; a possible one outside it might
                    // never fail, and the wait would not end.
                    if (other->state() == UIGestureRecognizerState::Possible && std::find(m_recognizers.begin(), m_recognizers.end(), other) != m_recognizers.end())
                        waiting = true;
                    else if (isActive(other->state()) || other->state() == UIGestureRecognizerState::Ended)
                        blocked = true;
                }
                if (blocked)
                    fail(recognizer);
                else if (waiting)
                    recognizer.setPendingState(state);
                else
                    begin(recognizer, state);
            }
        }
    } else {
        recognizer.applyState(state);
    }
    // Outside delivery, nothing after this call would run the clean-up for the change.
    if (!m_delivering)
        cleanUp();
}

// Starts a recognizer, or fails it when one already active stands in its way. That takes three
// things: the two are not simultaneous, the active one is willing to prevent this one, and this
// one accepts being prevented.
void UIGestureEnvironment::begin(UIGestureRecognizer& recognizer, UIGestureRecognizerState state)
{
    for (auto other : std::vector(m_recognizers)) {
        if (other.get() == &recognizer)
            continue;
        if (isActive(other->state()) && !simultaneous(recognizer, *other) && other->canPreventGestureRecognizer(recognizer)
            && recognizer.canBePreventedByGestureRecognizer(*other)) {
            fail(recognizer);
            return;
        }
    }
    recognizer.setPendingState(UIGestureRecognizerState::Possible);
    recognizer.applyState(state);
    for (auto other : std::vector(m_recognizers)) {
        if (other.get() == &recognizer || other->state() != UIGestureRecognizerState::Possible)
            continue;
        // A recognizer that needed this one to fail can no longer begin, whatever the simultaneous
        // rule says: a single tap waiting on a double tap fails when the double tap ends.
        bool dependent = requiresFailure(*other, recognizer);
        if (!dependent && (simultaneous(recognizer, *other) || !recognizer.canPreventGestureRecognizer(*other) || !other->canBePreventedByGestureRecognizer(recognizer)))
            continue;
        fail(*other);
    }
    if (recognizer.cancelsTouchesInView())
        takeTouchesFromViews(recognizer);
}

// Fails a recognizer that is still possible; in any other state it only loses its pending state.
// The early return also limits the recursion with resolveWaiting.
void UIGestureEnvironment::fail(UIGestureRecognizer& recognizer)
{
    recognizer.setPendingState(UIGestureRecognizerState::Possible);
    if (recognizer.state() != UIGestureRecognizerState::Possible)
        return;
    recognizer.applyState(UIGestureRecognizerState::Failed);
    resolveWaiting();
}

// Looks at each waiting recognizer again. With two requirements, one failed and one possible, it
// goes on waiting; when both have failed, it begins in its pending state; if either has begun,
// ended or been cancelled, it fails.
void UIGestureEnvironment::resolveWaiting()
{
    for (auto waiting : std::vector(m_recognizers)) {
        if (!waiting->isWaitingToRecognize() || waiting->state() != UIGestureRecognizerState::Possible)
            continue;
        bool stillWaiting = false, blocked = false;
        for (auto other : std::vector(m_recognizers)) {
            if (other == waiting || !requiresFailure(*waiting, *other))
                continue;
            if (other->state() == UIGestureRecognizerState::Possible)
                stillWaiting = true;
            else if (other->state() != UIGestureRecognizerState::Failed)
                blocked = true;
        }
        if (blocked)
            fail(*waiting);
        else if (!stillWaiting)
            begin(*waiting, waiting->pendingState());
    }
}

void UIGestureEnvironment::takeTouchesFromViews(UIGestureRecognizer& recognizer)
{
    std::map<UIView*, UITouchSet> byView;
    for (const auto& touch : recognizer.trackedTouches()) {
        if (!touch->isDeliveredToView() || !touch->view())
            continue;
        // Stopped before the view is told, so deliver, which checks this flag later in the same
        // event, does not pass the touch on.
        touch->stopDeliveryToView();
        // A touch that had not reached its view yet has nothing to cancel there.
        if (touch->phase() != UITouchPhase::Began)
            byView[touch->view()].push_back(touch);
    }
    for (auto& [view, touches] : byView) {
        auto keep = view->weak_from_this().lock();
        // Passes no event, so touchesCancelled overrides must accept null.
        view->touchesCancelled(touches, nullptr);
    }
}

// Takes a recognizer out of the gesture at once, even with fingers down: an active one is
// cancelled, a possible one fails, and then it is reset for later use.
void UIGestureEnvironment::recognizerLeavesGesture(UIGestureRecognizer& recognizer)
{
    auto it = std::find_if(m_recognizers.begin(), m_recognizers.end(), [&](const auto& r) { return r.get() == &recognizer; });
    if (it == m_recognizers.end())
        return;
    auto keep = *it;
    if (isActive(recognizer.state()))
        recognizer.applyState(UIGestureRecognizerState::Cancelled);
    else if (recognizer.state() == UIGestureRecognizerState::Possible)
        fail(recognizer);
    // Searches again, since the calls above can reach handlers that change the list and make the
    // old iterator invalid.
    m_recognizers.erase(std::find(m_recognizers.begin(), m_recognizers.end(), keep));
    keep->resetToPossible();
    // Recognizers that waited on this one no longer find it in the list and may begin now.
    resolveWaiting();
}

bool UIGestureEnvironment::hasActiveTouches() const
{
    for (const auto& recognizer : m_recognizers)
        for (const auto& touch : recognizer->trackedTouches())
            if (isDown(*touch))
                return true;
    return false;
}

// Removes and resets finished recognizers once no tracked finger is down. Possible ones stay in
// the list, which lets a multi-tap wait for its next tap.
void UIGestureEnvironment::cleanUp()
{
    if (hasActiveTouches())
        return;
    bool waiting = std::any_of(m_recognizers.begin(), m_recognizers.end(), [](const auto& r) { return r->isWaitingToRecognize(); });
    for (auto recognizer : std::vector(m_recognizers)) {
        if (!isTerminal(recognizer->state()))
            continue;
        // Keep failed recognizers while another waits on them, so the wait can resolve.
        if (waiting && recognizer->state() == UIGestureRecognizerState::Failed)
            continue;
        m_recognizers.erase(std::find(m_recognizers.begin(), m_recognizers.end(), recognizer));
        recognizer->resetToPossible();
    }
}
