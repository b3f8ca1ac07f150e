/*
 * Keeps the one first responder of the process and passes unhandled touches and action queries up
 * the chain. A change runs in a fixed order: the old responder gives up, the record changes, the
 * hooks run, and the keyboard hears last.
 */
#include "UIResponder.h"

#include "dispatch/MainThread.h"
#include "UIKeyboard.h"

namespace {

std::weak_ptr<NSObject> s_firstResponder;
// The typed pointer for the weak reference above; the two are set together, and this one counts
// only while that one is alive.
UIResponder* s_firstResponderRaw = nullptr;

} // namespace

UIResponder::~UIResponder()
{
    if (s_firstResponderRaw == this) {
        s_firstResponderRaw = nullptr;
        s_firstResponder.reset();
    }
}

UIResponder* UIResponder::currentFirstResponder()
{
    // An expired reference means the object is going or gone, so its pointer must not be handed
    // out.
    if (s_firstResponder.expired())
        s_firstResponderRaw = nullptr;
    return s_firstResponderRaw;
}

bool UIResponder::isFirstResponder() const
{
    return currentFirstResponder() == this;
}

void UIResponder::setFirstResponder(UIResponder* responder)
{
    s_firstResponderRaw = responder;
    s_firstResponder = responder ? responder->weak_from_this() : std::weak_ptr<NSObject> {};
}

bool UIResponder::becomeFirstResponder()
{
    assertMainThread();
    if (isFirstResponder())
        return true;
    // An object without a shared owner would read as expired at once, so it is refused.
    if (!canBecomeFirstResponder() || weak_from_this().expired())
        return false;
    UIResponder* previous = currentFirstResponder();
    // Held to the end, as the resign hook may drop the last other owner and the keyboard still
    // gets the pointer.
    std::shared_ptr<NSObject> keepPrevious = previous ? previous->weak_from_this().lock() : nullptr;
    if (previous) {
        if (!previous->canResignFirstResponder())
            return false;
        setFirstResponder(nullptr);
        previous->didResignFirstResponder();
    }
    setFirstResponder(this);
    didBecomeFirstResponder();
    UIKeyboard::shared().firstResponderChanged(previous, this);
    return true;
}

bool UIResponder::resignFirstResponder()
{
    assertMainThread();
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    forceResignFirstResponder();
    return true;
}

void UIResponder::forceResignFirstResponder()
{
    if (!isFirstResponder())
        return;
    // Keeps this object alive through the hook and the keyboard call.
    auto keep = weak_from_this().lock();
    setFirstResponder(nullptr);
    didResignFirstResponder();
    UIKeyboard::shared().firstResponderChanged(this, nullptr);
}

bool UIResponder::canPerformAction(const std::string& action, NSObject* sender) const
{
    // Nothing is handled at this level; a chain that ends without an answer gives false.
    if (auto next = nextResponder())
        return next->canPerformAction(action, sender);
    return false;
}

void UIResponder::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    if (auto next = nextResponder())
        next->touchesBegan(touches, event);
}

void UIResponder::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    if (auto next = nextResponder())
        next->touchesMoved(touches, event);
}

void UIResponder::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}

void UIResponder::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    if (auto next = nextResponder())
        next->touchesCancelled(touches, event);
}

void UIResponder::insertText(const std::string&)
{
}

void UIResponder::deleteBackward()
{
}
