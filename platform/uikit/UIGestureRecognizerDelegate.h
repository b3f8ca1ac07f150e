/*
 * Lets an outside object steer a recognizer's decisions; by default it may begin and receive
 * touches, but shares no gesture and adds no failure requirement.
 */
#pragma once

class UIGestureRecognizer;
class UITouch;

// Every method is optional; the defaults are what an absent method means.
class UIGestureRecognizerDelegate {
public:
    // Virtual, so destroying an implementation through this interface runs its own destructor.
    virtual ~UIGestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, UITouch&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&, UIGestureRecognizer&) { return false; }
    virtual bool gestureRecognizerShouldRequireFailureOfGestureRecognizer(UIGestureRecognizer&, UIGestureRecognizer&) { return false; }
    virtual bool gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(UIGestureRecognizer&, UIGestureRecognizer&) { return false; }
};
