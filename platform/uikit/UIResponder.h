#pragma once

#include "UITouch.h"
#include "runtime/NSObject.h"

#include <memory>
#include <string>

class UIEvent;

// Something in the responder chain: views, controllers, the application. One responder in
// the process is first responder at a time; it receives typed text.
class UIResponder : public NSObject {
public:
    ~UIResponder() override;

    virtual UIResponder* nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    // Asks the current first responder to resign first; false when either side refuses.
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Stops being first responder without asking (what a forced endEditing does).
    void forceResignFirstResponder();
    // The first responder of the process, if any.
    static UIResponder* currentFirstResponder();

    // Whether the responder would handle an edit action ("copy:", "paste:", "select:" ...).
    virtual bool canPerformAction(const std::string& action, NSObject* sender) const;

    // Touches not handled here travel up the responder chain.
    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);

    // Text input through the keyboard; responders that take text override these.
    virtual bool acceptsKeyboardInput() const { return false; }
    virtual void insertText(const std::string& text);
    virtual void deleteBackward();

protected:
    // Called after the change of first responder has been recorded.
    virtual void didBecomeFirstResponder() { }
    virtual void didResignFirstResponder() { }

private:
    static void setFirstResponder(UIResponder* responder);
};
